#pragma once

namespace juce::kavo
{

/** Text from outside the plug-in (preset and settings files, host state chunks, command-line
    arguments) arrives as bytes. JUCE's String takes UTF-8 on trust: after a malformed
    sequence its iterators step past the end of the text. Such bytes are refused here, before
    any String holds them.
*/
struct UntrustedText
{
    /** Presets and settings are a few hundred bytes; a file far larger is not one of ours. */
    static constexpr int64 maximumFileSize = 1 << 20;

    /** Well-formed UTF-8: no stray or missing continuation bytes, overlong forms, surrogates
        or code points above U+10FFFF.
    */
    static bool isWellFormedUtf8 (const void* data, size_t size) noexcept;

    /** The text of the bytes up to the first zero character: UTF-8 (a byte-order mark is
        skipped), or UTF-16 when a byte-order mark says so. Returns false and leaves result
        alone when the bytes are malformed.
    */
    static bool decode (const void* data, size_t size, String& result);

    /** XML parsed with JUCE's parser, but only from text shaped like the plug-in's own
        documents: at most an XML declaration, comments, a few elements and well-formed
        character references. JUCE's parser loops forever on a processing instruction followed
        by text inside an element, reads past the end after an unterminated numeric reference,
        recurses once per level of nesting and expands the entities a DTD declares; such text
        is refused.
    */
    static std::unique_ptr<XmlElement> parseXml (const String& text);

    /** The most '<' a document may hold outside its declaration: an element or two with
        their end tags and a few comments.
    */
    static constexpr int maximumTags = 32;

    /** The number the text starts with, read like JUCE's String::getDoubleValue (spaces, a
        sign, digits, a fraction, an exponent; 0 when there is no number), without its
        integer overflow on long exponents. Out of range gives infinity or zero.
    */
    static double readDouble (const String& text);

    /** The integer the text starts with, like String::getIntValue, but saturating at the
        limits of int instead of overflowing.
    */
    static int readInt (const String& text);

    /** The text of a regular file of at most maximumFileSize bytes. */
    static bool readFile (const File& file, String& result);

    /** The XML in a file, or null when it cannot be read, decoded or parsed. */
    static std::unique_ptr<XmlElement> parseXmlFile (const File& file);

    /** The XML in JUCE's binary form (AudioProcessor::copyXmlToBinary), or null. */
    static std::unique_ptr<XmlElement> parseBinaryXml (const void* data, int sizeInBytes);
};

} // namespace juce::kavo
