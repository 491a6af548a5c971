/*
 * Tests the checks and readers used on text that comes from files and state chunks: UTF-8
 * validation, decoding up to a zero byte or after a byte order mark, UTF-16 with surrogate pairs,
 * limits on file type and size, binary XML chunks, a restricted XML shape, and number parsing that
 * clamps instead of overflowing. Each table pairs an input with whether it must be accepted. When
 * decoding fails, the output string is left as it was.
 */
#include <gtest/gtest.h>

#include <tervane_core/tervane_core.h>

#include <limits>
#include <string>

using namespace juce::kavo;

// Malformed UTF-8 from files and state chunks made JUCE's string iterators step past the
// end of the text (found by fuzzing the preset, settings and state loaders).
namespace
{

// The bytes are held in a std::string so that the exact byte sequence is passed along with its
// explicit size.
struct Utf8Case
{
    const char* what;
    std::string bytes;
    bool wellFormed;
};

const Utf8Case utf8Cases[] = {
    { "ASCII", "<NimbraNimbra DECAY=\"0.5\"/>", true },
    { "two, three and four bytes", "Hall\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", true },
    { "a two-byte lead at the end", "abc\xc3", false },
    { "a four-byte lead cut short", "abc\xf0\x9f\x8e", false },
    { "a lead followed by ASCII", "\xe2x\x82", false },
    { "a continuation byte alone", "a\x80z", false },
    { "an overlong slash", "\xc0\xaf", false },
    { "an overlong three-byte form", "\xe0\x80\xaf", false },
    { "a surrogate", "\xed\xa0\x80", false },
    { "beyond U+10FFFF", "\xf4\x90\x80\x80", false },
    { "a five-byte lead", "\xf8\x88\x80\x80\x80", false },
    { "0xFF", "\xff", false },
};

TEST (UntrustedText, AcceptsOnlyWellFormedUtf8)
{
    for (const auto& c : utf8Cases)
    {
        EXPECT_EQ (UntrustedText::isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed) << c.what;

        // The output starts as a known marker, so a refused input can be shown to leave it
        // untouched.
        juce::String decoded ("untouched");
        EXPECT_EQ (UntrustedText::decode (c.bytes.data(), c.bytes.size(), decoded), c.wellFormed) << c.what;

        // On success, the decoded UTF-8 must equal the input bytes exactly.
        EXPECT_EQ (decoded.toStdString(), c.wellFormed ? c.bytes : std::string ("untouched")) << c.what;
    }
}

TEST (UntrustedText, DecodesUpToTheFirstZeroAndAfterAByteOrderMark)
{
    juce::String text;
    // The explicit length of 4 keeps the zero and the byte after it in the string. Without it, the
    // constructor would stop at the zero and the test would prove nothing.
    const std::string withZero ("ab\0\xff", 4); // what follows the zero is never read
    ASSERT_TRUE (UntrustedText::decode (withZero.data(), withZero.size(), text));
    EXPECT_EQ (text, "ab");

    const std::string withMark ("\xef\xbb\xbf<a/>");
    ASSERT_TRUE (UntrustedText::decode (withMark.data(), withMark.size(), text));
    EXPECT_EQ (text, "<a/>");
}

TEST (UntrustedText, DecodesUtf16WithAByteOrderMarkAndRefusesBrokenPairs)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* expected; // UTF-8, or null when refused
    };

    // The lengths are given explicitly because UTF-16 bytes contain zeros.
    const Case cases[] = {
        { "little-endian", std::string ("\xff\xfe<\0a\0/\0>\0", 10), "<a/>" },
        { "big-endian with a pair", std::string ("\xfe\xff\0h\xd8\x3c\xdf\xb9", 8), "h\xf0\x9f\x8e\xb9" },
        { "an odd length", std::string ("\xff\xfe<\0a", 5), nullptr },
        { "a lone high surrogate", std::string ("\xff\xfe\x3c\xd8", 4), nullptr },
        { "a high surrogate then ASCII", std::string ("\xff\xfe\x3c\xd8"
                                                      "a\0",
                                                      6),
          nullptr },
        { "a lone low surrogate", std::string ("\xff\xfe\xb9\xdf", 4), nullptr },
    };

    for (const auto& c : cases)
    {
        juce::String text;
        // For refused inputs only the return value is checked, not the text.
        EXPECT_EQ (UntrustedText::decode (c.bytes.data(), c.bytes.size(), text), c.expected != nullptr) << c.what;

        if (c.expected != nullptr)
        {
            EXPECT_EQ (text, juce::String::fromUTF8 (c.expected)) << c.what;
        }
    }
}

TEST (UntrustedText, ReadsOnlyRegularFilesOfBoundedSize)
{
    // createTempFile supplies an unused name, which is then made a directory and also serves as
    // the directory case below.
    const auto folder = juce::File::createTempFile ("untrusted-text");
    ASSERT_TRUE (folder.createDirectory());

    const auto preset = folder.getChildFile ("a.pst");
    preset.replaceWithText ("<NimbraNimbra/>");
    EXPECT_NE (UntrustedText::parseXmlFile (preset), nullptr);

    const auto huge = folder.getChildFile ("huge.pst");
    // Padding the tag with maximumFileSize spaces puts the file over the limit by the tag's
    // length, although its content would otherwise parse.
    huge.replaceWithText ("<NimbraNimbra/>" + juce::String::repeatedString (" ", (int) UntrustedText::maximumFileSize));
    EXPECT_EQ (UntrustedText::parseXmlFile (huge), nullptr);

    // A device never ends; it must be refused, not read.
    EXPECT_EQ (UntrustedText::parseXmlFile (juce::File ("/dev/zero")), nullptr);
    // A directory and a file that does not exist are both refused.
    EXPECT_EQ (UntrustedText::parseXmlFile (folder), nullptr);
    EXPECT_EQ (UntrustedText::parseXmlFile (folder.getChildFile ("missing.pst")), nullptr);

    folder.deleteRecursively();
}

TEST (UntrustedText, BinaryXmlReadsJucesFormatAndRefusesMalformedText)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("NimbraNimbra"), chunk);
    const auto xml = UntrustedText::parseBinaryXml (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("NimbraNimbra"));

    // The same chunk with its text ending in the lead byte of a three-byte sequence.
    auto broken = chunk;
    static_cast<char*> (broken.getData())[broken.getSize() - 4] = '\xe2';
    EXPECT_EQ (UntrustedText::parseBinaryXml (broken.getData(), (int) broken.getSize()), nullptr);

    EXPECT_EQ (UntrustedText::parseBinaryXml (chunk.getData(), 8), nullptr) << "a header alone";
    // A null pointer with a nonzero size is refused, not read.
    EXPECT_EQ (UntrustedText::parseBinaryXml (nullptr, 100), nullptr);
}

// JUCE's parser looped forever on a processing instruction followed by text inside an
// element, and read past the end after an unterminated numeric reference (found by fuzzing
// the settings file and the state chunk); it also recurses once per level of nesting.
TEST (UntrustedText, XmlShapedUnlikeOurDocumentsIsRefusedBeforeJucesParserSeesIt)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool accepted;
    };

    const Case cases[] = {
        { "a preset", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<NimbraNimbra DECAY=\"0.5\"/>\r\n", true },
        { "comments and a child", "<!-- hand edited --><NimbraNimbra DECAY=\"0.5\"><Note/></NimbraNimbra>", true },
        { "an instruction, then text", "<a><?c?>x", false },
        { "an instruction after the declaration", "<?xml version=\"1.0\"?><?c?><a/>", false },
        { "an unterminated declaration", "<?xml version=\"1.0\"<a/>", false },
        { "a DTD", "<!DOCTYPE a [<!ENTITY e \"x\">]><a b=\"&e;\"/>", false },
        { "CDATA", "<a><![CDATA[x]]></a>", false },
        { "deep nesting", juce::String::repeatedString ("<a>", UntrustedText::maximumTags + 1), false },
        { "references", "<a b=\"Rock &amp; Roll &#233;&#xE9;&lt;&gt;&quot;&apos;\"/>", true },
        { "an unterminated numeric reference at the end", "<a>&#x0000", false },
        { "a numeric reference beyond U+10FFFF", "<a b=\"&#x1100000;\"/>", false },
        { "a reference without a name", "<a>&;</a>", false },
        { "a reference to an undeclared entity", "<a b=\"&e;\"/>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UntrustedText::parseXml (c.text) != nullptr, c.accepted) << c.what;
}

// JUCE's number parsing overflowed an int on long exponents and long digit runs (found by
// fuzzing the preset file).
TEST (UntrustedText, NumbersAreReadLikeJucesWithoutOverflow)
{
    struct Case
    {
        const char* text;
        double value;
    };

    // Leading spaces and a sign are accepted, and reading stops at the first character that is not
    // part of a number. Input with no digits gives 0. An exponent too large gives an infinity with
    // the input's sign, and one too small gives 0.
    const Case doubles[] = {
        { "0.5", 0.5 },
        { "  +0.25", 0.25 },
        { "-1.5e2", -150.0 },
        { "0.7abc", 0.7 },
        { ".5", 0.5 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "0.899E999976158", std::numeric_limits<double>::infinity() },
        { "-1e99999999999", -std::numeric_limits<double>::infinity() },
        { "1e-99999999999", 0.0 },
    };

    for (const auto& c : doubles)
        EXPECT_EQ (UntrustedText::readDouble (c.text), c.value) << c.text;

    struct IntCase
    {
        const char* text;
        int value;
    };

    // Fractions are truncated, and values beyond the int range clamp to its limits.
    const IntCase ints[] = {
        { "2", 2 },
        { " -3", -3 },
        { "2.7", 2 },
        { "x", 0 },
        { "99999999999999999999", std::numeric_limits<int>::max() },
        { "-99999999999999999999", std::numeric_limits<int>::min() },
    };

    for (const auto& c : ints)
        EXPECT_EQ (UntrustedText::readInt (c.text), c.value) << c.text;
}

} // namespace
