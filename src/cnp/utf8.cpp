#include "utf8.h"

namespace cnp::detail {
namespace {

unsigned char byteAt(std::string_view text, std::size_t position)
{
    return static_cast<unsigned char>(text[position]);
}

bool continuation(std::string_view text, std::size_t position, unsigned char low = 0x80,
                  unsigned char high = 0xBF)
{
    if (position >= text.size())
        return false;
    const unsigned char byte = byteAt(text, position);
    return byte >= low && byte <= high;
}

}  // namespace

// The well-formed sequences of the Unicode standard (its table 3-7): the
// second byte's range depends on the first, which rules out overlong forms,
// surrogates and code points above U+10FFFF.
std::size_t characterLength(std::string_view text, std::size_t position)
{
    const unsigned char lead = byteAt(text, position);
    if (lead < 0xC2 || lead > 0xF4)
        return 1;
    if (lead <= 0xDF)
        return continuation(text, position + 1) ? 2 : 1;
    if (lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(text, position + 1, low, high) && continuation(text, position + 2) ? 3 : 1;
    }
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(text, position + 1, low, high) && continuation(text, position + 2) &&
                   continuation(text, position + 3)
               ? 4
               : 1;
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i))
        ++count;
    return count;
}

}  // namespace cnp::detail
