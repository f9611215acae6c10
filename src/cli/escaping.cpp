#include "escaping.h"

#include <algorithm>
#include <cstring>

namespace cli {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// An empty view may have no data at all, which memcpy must not be given.
char* put(char* out, std::string_view text)
{
    if (!text.empty())
        std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* writeControlByte(char* out, unsigned char c)
{
    switch (c) {
    case '\b': return put(out, "\\b");
    case '\t': return put(out, "\\t");
    case '\n': return put(out, "\\n");
    case '\f': return put(out, "\\f");
    case '\r': return put(out, "\\r");
    default: break;
    }
    out = put(out, "\\u00");
    *out++ = hexDigits[c >> 4];
    *out++ = hexDigits[c & 0xF];
    return out;
}

bool inRange(unsigned char c, unsigned char low, unsigned char high)
{
    return c >= low && c <= high;
}

// The range the second byte of a sequence must fall in, by its first byte
// (Unicode, table 3-7); the other continuation bytes are 80 to BF. Returns
// the length of the sequence, or 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead, unsigned char& low, unsigned char& high)
{
    low = 0x80;
    high = 0xBF;
    if (inRange(lead, 0xC2, 0xDF))
        return 2;
    if (inRange(lead, 0xE0, 0xEF)) {
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
        return 3;
    }
    if (inRange(lead, 0xF0, 0xF4)) {
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
        return 4;
    }
    return 0;
}

// Copies the UTF-8 sequence that starts at text[at], or writes U+FFFD for its
// maximal ill-formed part; returns how many bytes of the text it took.
std::size_t writeSequence(char*& out, std::string_view text, std::size_t at)
{
    unsigned char low = 0;
    unsigned char high = 0;
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]), low, high);
    std::size_t taken = 1;
    while (taken < length && at + taken < text.size() &&
           inRange(static_cast<unsigned char>(text[at + taken]), low, high)) {
        ++taken;
        low = 0x80;
        high = 0xBF;
    }
    out = taken == length ? put(out, text.substr(at, taken)) : put(out, replacementCharacter);
    return taken;
}

char* writeHexEscape(char* out, unsigned char c)
{
    *out++ = '\\';
    *out++ = 'x';
    *out++ = hexDigits[c >> 4];
    *out++ = hexDigits[c & 0xF];
    return out;
}

char* writeEscapedAscii(char* out, unsigned char c)
{
    switch (c) {
    case '\\': return put(out, "\\\\");
    case '\t': return put(out, "\\t");
    case '\r': return put(out, "\\r");
    case '\n': return put(out, "\\n");
    default: break;
    }
    if (c < 0x20 || c == 0x7F)
        return writeHexEscape(out, c);
    *out++ = static_cast<char>(c);
    return out;
}

// The length of the well-formed UTF-8 sequence at text[at], 0 when there
// is none.
std::size_t wellFormedLength(std::string_view text, std::size_t at)
{
    unsigned char low = 0;
    unsigned char high = 0;
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]), low, high);
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size() || !inRange(static_cast<unsigned char>(text[at + i]), low, high))
            return 0;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

// U+0080 to U+009F: terminals take some of them (U+009B, CSI) as commands.
bool isC1Control(std::string_view sequence)
{
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

// The invisible marks that reorder the characters around them on screen:
// U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069. A right-to-
// left override in a field would show the verdict columns in another order
// than the one written.
bool isBidiControl(std::string_view sequence)
{
    const auto byte = [&sequence](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 2)
        return byte(0) == 0xD8 && byte(1) == 0x9C;
    if (sequence.size() != 3 || byte(0) != 0xE2)
        return false;
    if (byte(1) == 0x80)
        return byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xAA && byte(2) <= 0xAE);
    return byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9;
}

// The code point of a well-formed UTF-8 sequence.
char32_t codePointOf(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    char32_t point = sequence.size() == 1 ? lead : lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i)
        point = point << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return point;
}

// The characters that take no room on screen, beside the bidirectional
// controls: the zero-width space, non-joiner and joiner (U+200B to U+200D),
// the line and paragraph separators (U+2028, U+2029), the word joiner and
// the invisible operators (U+2060 to U+2064), and U+FEFF, a byte-order
// mark anywhere but at the start of an input (where it is skipped). A CNP
// with one of them would show as a valid one.
bool isInvisible(std::string_view sequence)
{
    if (sequence.size() != 3)
        return false;
    const char32_t point = codePointOf(sequence);
    return (point >= 0x200B && point <= 0x200D) || point == 0x2028 || point == 0x2029 ||
           (point >= 0x2060 && point <= 0x2064) || point == 0xFEFF;
}

// The characters that a message shows as \uXXXX, since on screen they pass
// for another or for nothing: the spaces other than U+0020 (the no-break
// spaces U+00A0 and U+202F, U+1680, U+2000 to U+200A, U+205F, U+3000) and
// the combining marks (U+0300 to U+036F), which macOS writes after a
// letter where others write one accented letter.
bool looksLikeAnother(char32_t point)
{
    return point == 0x00A0 || point == 0x1680 || (point >= 0x2000 && point <= 0x200A) || point == 0x202F ||
           point == 0x205F || point == 0x3000 || (point >= 0x0300 && point <= 0x036F);
}

char* writeCodePointEscape(char* out, char32_t point)
{
    out = put(out, "\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = hexDigits[(point >> shift) & 0xF];
    return out;
}

// writeTextEscaped, and with `showLookAlikes` the characters that
// looksLikeAnother as \uXXXX too.
char* writeEscaped(char* out, std::string_view text, bool showLookAlikes)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            out = writeEscapedAscii(out, c);
            ++at;
            continue;
        }
        const std::size_t length = wellFormedLength(text, at);
        const std::string_view sequence = text.substr(at, length);
        if (length == 0 || isC1Control(sequence) || isBidiControl(sequence) || isInvisible(sequence)) {
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
                out = writeHexEscape(out, static_cast<unsigned char>(text[at + i]));
            at += std::max<std::size_t>(length, 1);
            continue;
        }
        if (showLookAlikes && looksLikeAnother(codePointOf(sequence)))
            out = writeCodePointEscape(out, codePointOf(sequence));
        else
            out = put(out, sequence);
        at += length;
    }
    return out;
}

}  // namespace

char* writeTextEscaped(char* out, std::string_view text)
{
    return writeEscaped(out, text, false);
}

std::string escapedText(std::string_view text)
{
    std::string escaped(textBytesPerByte * text.size(), '\0');
    escaped.resize(static_cast<std::size_t>(writeEscaped(escaped.data(), text, true) - escaped.data()));
    return escaped;
}

char* writeJsonString(char* out, std::string_view text)
{
    *out++ = '"';
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            at += writeSequence(out, text, at);
            continue;
        }
        if (c < 0x20)
            out = writeControlByte(out, c);
        else if (c == '"' || c == '\\')
            out = put(out, {c == '"' ? "\\\"" : "\\\\", 2});
        else
            *out++ = static_cast<char>(c);
        ++at;
    }
    *out++ = '"';
    return out;
}

namespace {

bool needsQuotes(std::string_view text, char delimiter)
{
    for (char c : text)
        if (c == delimiter || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

}  // namespace

char* writeCsvField(char* out, std::string_view text, char delimiter)
{
    if (!needsQuotes(text, delimiter))
        return put(out, text);
    *out++ = '"';
    for (char c : text) {
        if (c == '"')
            *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
}

void appendCsvField(std::string& line, std::string_view text, char delimiter)
{
    const std::size_t start = line.size();
    line.resize(start + 2 + csvBytesPerByte * text.size());
    char* const end = writeCsvField(line.data() + start, text, delimiter);
    line.resize(static_cast<std::size_t>(end - line.data()));
}

}  // namespace cli
