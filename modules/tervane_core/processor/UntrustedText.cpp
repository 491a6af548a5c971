/*
 * Turns outside bytes into JUCE strings and XML only after checking them. decode picks UTF-16 by
 * its byte-order mark, or else validates UTF-8 up to the first zero byte. readFile adds file-type
 * and size limits before decoding, and parseXml screens the decoded text before JUCE's parser sees
 * it. parseXmlFile chains readFile and parseXml, and parseBinaryXml checks JUCE's binary state
 * header before the same screening. readDouble and readInt read numbers with out-of-range input
 * mapped to limits.
 */
#include <charconv>
#include <limits>
#include <sys/stat.h>

namespace juce::kavo
{

namespace
{
constexpr uint32 highestCodePoint = 0x10ffff;

bool isSurrogate (uint32 c) noexcept
{
    return c >= 0xd800 && c <= 0xdfff;
}

/** UTF-16 with a byte-order mark, as editors save "Unicode" text. */
bool decodeUtf16 (const uint8* bytes, size_t size, bool bigEndian, String& result)
{
    // An odd byte count cannot be whole 16-bit units, so the text is refused rather than cut
    // short.
    if (size % 2 != 0)
        return false;

    // With bigEndian the first byte of each pair is the high one; text after an FF FE mark arrives
    // with bigEndian false.
    const auto unitAt = [&] (size_t index) -> uint32
    {
        const auto first = bytes[index * 2], second = bytes[index * 2 + 1];
        return bigEndian ? (uint32) ((first << 8) | second) : (uint32) ((second << 8) | first);
    };

    std::vector<juce_wchar> characters;
    const auto numUnits = size / 2;

    for (size_t i = 0; i < numUnits; ++i)
    {
        auto c = unitAt (i);

        // A zero unit ends the text, just as decode stops UTF-8 at the first zero byte.
        if (c == 0)
            break;

        if (isSurrogate (c))
        {
            // A high surrogate, then a low one.
            if (c >= 0xdc00 || i + 1 >= numUnits)
                return false;

            const auto low = unitAt (++i);

            // The second unit must be a low surrogate; anything else would leave a high surrogate
            // alone.
            if (low < 0xdc00 || low > 0xdfff)
                return false;

            // Example: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
        }

        characters.push_back ((juce_wchar) c);
    }

    // The terminating zero is how CharPointer_UTF32 finds the end of the array.
    characters.push_back (0);
    result = String (CharPointer_UTF32 (characters.data()));
    return true;
}
/** Every '&' starts one of XML's five named references or a short numeric one. JUCE's
    reader steps past the end of the text after an unterminated numeric reference.
*/
bool hasOnlyWellFormedReferences (const String& text)
{
    static const char* const named[] = { "amp;", "quot;", "apos;", "lt;", "gt;" };

    for (auto index = text.indexOfChar ('&'); index >= 0; index = text.indexOfChar (index + 1, '&'))
    {
        // Eleven characters more than cover the longest accepted reference: '#', seven decimal
        // digits and ';', or '#x', six hex digits and ';'.
        const auto rest = text.substring (index + 1, index + 12);

        if (std::any_of (std::begin (named), std::end (named), [&] (const char* name)
                         { return rest.startsWith (name); }))
            continue;

        const auto hex = rest.startsWith ("#x") || rest.startsWith ("#X");
        const auto digits = rest.substring (hex ? 2 : 1).initialSectionContainingOnly (hex ? "0123456789abcdefABCDEF" : "0123456789");
        const auto maximumDigits = hex ? 6 : 7; // up to U+10FFFF

        // Anything not named must be '#', one to maximumDigits digits and a ';' right after them.
        // '&#;', '&#x41' with no ';' and a bare '&' all fail.
        if (! rest.startsWithChar ('#') || digits.isEmpty() || digits.length() > maximumDigits
            || rest[(hex ? 2 : 1) + digits.length()] != ';')
            return false;
    }

    return true;
}
} // namespace

bool UntrustedText::isWellFormedUtf8 (const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const uint8*> (data);

    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];

        // Bytes below 0x80 are single-byte characters and need no further check.
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The lead byte tells how many continuation bytes follow and the smallest code
        // point that needs that many (anything below is an overlong form).
        struct Form
        {
            uint8 mask, pattern;
            size_t numExtra;
            uint32 lowest;
        };

        static constexpr Form forms[] = { { 0xe0, 0xc0, 1, 0x80 }, { 0xf0, 0xe0, 2, 0x800 }, { 0xf8, 0xf0, 3, 0x10000 } };
        const auto* form = std::find_if (std::begin (forms), std::end (forms), [lead] (const Form& f)
                                         { return (lead & f.mask) == f.pattern; });

        if (form == std::end (forms))
            return false; // a continuation byte without a lead, or no UTF-8 lead at all

        const auto numExtra = form->numExtra;
        // The complement of the mask keeps the lead's payload bits: 0xe2 under mask 0xf0 leaves 2.
        auto c = (uint32) (lead & (uint8) ~form->mask);

        // Written as a subtraction, so the index never passes the buffer; i < size keeps it from
        // wrapping below zero.
        if (size - i - 1 < numExtra)
            return false;

        for (size_t k = 1; k <= numExtra; ++k)
        {
            const auto next = bytes[i + k];

            if ((next & 0xc0) != 0x80)
                return false;

            c = (c << 6) | (next & 0x3fu);
        }

        // Example: C0 80 decodes to 0, below the two-byte minimum of 0x80, so the overlong form is
        // refused. ED A0 80 decodes to 0xD800, a surrogate.
        if (c < form->lowest || c > highestCodePoint || isSurrogate (c))
            return false;

        i += 1 + numExtra;
    }

    return true;
}

bool UntrustedText::decode (const void* data, size_t size, String& result)
{
    const auto* bytes = static_cast<const uint8*> (data);

    // FF FE marks little-endian UTF-16 and FE FF big-endian; the mark itself is not passed on.
    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
        return decodeUtf16 (bytes + 2, size - 2, bytes[0] == 0xfe, result);

    // The UTF-8 byte-order mark is dropped and the rest is checked as UTF-8.
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    // Only the bytes before the first zero are checked and kept; with no zero byte, the whole
    // buffer is used.
    const auto* end = std::find (bytes, bytes + size, (uint8) 0);
    const auto length = (size_t) (end - bytes);

    if (! isWellFormedUtf8 (bytes, length))
        return false;

    result = String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) length);
    return true;
}

bool UntrustedText::readFile (const File& file, String& result)
{
    // Only regular files: a device such as /dev/zero would never end.
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode)
        || (int64) info.st_size > maximumFileSize)
        return false;

    FileInputStream in (file);

    if (! in.openedOk())
        return false;

    MemoryBlock content;
    // Reading one byte past the limit shows a file that grew after the stat call; the next check
    // then refuses it.
    in.readIntoMemoryBlock (content, (ssize_t) maximumFileSize + 1);

    if ((int64) content.getSize() > maximumFileSize)
        return false;

    return decode (content.getData(), content.getSize(), result);
}

std::unique_ptr<XmlElement> UntrustedText::parseXml (const String& text)
{
    auto body = text.trimStart();

    // The declaration only has to close with '?>' and is left out of the screened body. The parser
    // still receives the whole text.
    if (body.startsWith ("<?xml"))
    {
        const auto endOfDeclaration = body.indexOf ("?>");

        if (endOfDeclaration < 0)
            return {};

        body = body.substring (endOfDeclaration + 2);
    }

    // Once comment openers are removed, any '<!' left is markup such as a DOCTYPE or CDATA
    // section. Any '<?' is a processing instruction beyond the declaration.
    if (body.contains ("<?") || body.replace ("<!--", "").contains ("<!") || ! hasOnlyWellFormedReferences (body))
        return {};

    int numTags = 0;

    // Every '<' counts, end tags and comments included. This also bounds how deep elements can
    // nest before the recursive parser sees them.
    for (auto p = body.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && ++numTags > maximumTags)
            return {};

    return parseXML (text);
}

double UntrustedText::readDouble (const String& text)
{
    // Leading spaces are removed here, since from_chars does not skip them.
    const auto utf8 = text.trimStart().toStdString();
    const auto* first = utf8.data();
    const auto* last = first + utf8.size();

    // from_chars takes a minus sign only.
    if (first != last && *first == '+')
        ++first;

    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value);

    // Text that does not start with a number gives 0, as getDoubleValue does.
    if (error == std::errc::invalid_argument)
        return 0.0;

    if (error == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: the exponent's sign tells which.
        const auto exponent = std::find_if (first, end, [] (char c)
                                            { return c == 'e' || c == 'E'; });
        // Example: '1e-400' has '-' after the 'e' and gives 0, while '-1e400' gives minus
        // infinity.
        const auto negativeExponent = exponent != end && exponent + 1 != end && exponent[1] == '-';
        const auto negative = *first == '-';

        if (negativeExponent)
            return negative ? -0.0 : 0.0;

        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }

    return value;
}

int UntrustedText::readInt (const String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    // Accumulated in 64 bits and clamped once past the int range, so long runs of digits
    // cannot overflow.
    int64 value = 0;
    // The limit is one past INT_MAX. '-2147483648' therefore still reaches INT_MIN after negation,
    // while '99999999999' stops at the limit and is clamped to INT_MAX.
    static constexpr int64 limit = (int64) std::numeric_limits<int>::max() + 1;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = jmin (limit, value * 10 + (int64) (*p - '0'));

    return (int) jlimit ((int64) std::numeric_limits<int>::min(), (int64) std::numeric_limits<int>::max(), negative ? -value : value);
}

std::unique_ptr<XmlElement> UntrustedText::parseXmlFile (const File& file)
{
    String text;

    if (! readFile (file, text))
        return {};

    return parseXml (text);
}

std::unique_ptr<XmlElement> UntrustedText::parseBinaryXml (const void* data, int sizeInBytes)
{
    // JUCE's layout: a magic number, the text's length in bytes, then the text.
    static constexpr uint32 magicXmlNumber = 0x21324356;
    static constexpr int headerSize = 8;

    // At least one text byte must follow the eight-byte header, and the first word must match the
    // magic number, read little-endian.
    if (data == nullptr || sizeInBytes <= headerSize || ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto declaredLength = (int) ByteOrder::littleEndianInt (addBytesToPointer (data, 4));

    // A zero or negative declared length holds no text.
    if (declaredLength <= 0)
        return {};

    const auto* text = static_cast<const uint8*> (data) + headerSize;
    // The text is cut to the smaller of what the header declares and what the block holds, then
    // again at the first zero byte.
    const auto length = (size_t) jmin (sizeInBytes - headerSize, declaredLength);
    const auto* end = std::find (text, text + length, (uint8) 0);

    if (! isWellFormedUtf8 (text, (size_t) (end - text)))
        return {};

    return parseXml (String::fromUTF8 (reinterpret_cast<const char*> (text), (int) (end - text)));
}

} // namespace juce::kavo
