#include <cnp/compact.h>

namespace cnp {
namespace {

// The one-byte separators people put between the groups of digits, or that
// a pasted cell brings along.
constexpr bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '-' || c == '\r' || c == '\n';
}

bool byteAt(std::string_view text, std::size_t position, unsigned char byte)
{
    return position < text.size() && static_cast<unsigned char>(text[position]) == byte;
}

bool byteInRange(std::string_view text, std::size_t position, unsigned char low, unsigned char high)
{
    if (position >= text.size())
        return false;
    const auto byte = static_cast<unsigned char>(text[position]);
    return byte >= low && byte <= high;
}

}  // namespace

std::size_t separatorLength(std::string_view text, std::size_t position)
{
    if (position >= text.size())
        return 0;
    if (isSeparator(text[position]))
        return 1;
    // U+00A0 is C2 A0.
    if (byteAt(text, position, 0xC2) && byteAt(text, position + 1, 0xA0))
        return 2;
    // U+2010 to U+2015 are E2 80 90 to E2 80 95, U+202F is E2 80 AF.
    if (byteAt(text, position, 0xE2) && byteAt(text, position + 1, 0x80) &&
        (byteInRange(text, position + 2, 0x90, 0x95) || byteAt(text, position + 2, 0xAF)))
        return 3;
    // U+2212 is E2 88 92.
    if (byteAt(text, position, 0xE2) && byteAt(text, position + 1, 0x88) && byteAt(text, position + 2, 0x92))
        return 3;
    return 0;
}

std::string compact(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t separator = separatorLength(text, i);
        if (separator != 0) {
            i += separator;
        } else {
            kept += text[i];
            ++i;
        }
    }
    return kept;
}

}  // namespace cnp
