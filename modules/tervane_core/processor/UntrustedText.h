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

    /** The text of a regular file of at most maximumFileSize bytes. */
    static bool readFile (const File& file, String& result);

    /** The XML in a file, or null when it cannot be read, decoded or parsed. */
    static std::unique_ptr<XmlElement> parseXmlFile (const File& file);

    /** The XML in JUCE's binary form (AudioProcessor::copyXmlToBinary), or null. */
    static std::unique_ptr<XmlElement> parseBinaryXml (const void* data, int sizeInBytes);
};

} // namespace juce::kavo
