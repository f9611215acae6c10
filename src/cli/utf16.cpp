#include "utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace cli {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The largest UTF-8 of `units` bytes of UTF-16 plus a character cut at the
// start: a unit gives at most 3 bytes (a pair of units 4).
constexpr std::size_t convertedSize(std::size_t units)
{
    return 3 * (units / 2 + 2);
}

}  // namespace

// The explicit byte orders keep the byte-order mark as a character, where
// "UTF-16" would take it away.
Utf16Decoder::Utf16Decoder(Utf16Order order)
    : converter(iconv_open("UTF-8", order == Utf16Order::littleEndian ? "UTF-16LE" : "UTF-16BE")),
      converted(new char[convertedSize(blockSize + 4)])
{
    if (converter == reinterpret_cast<iconv_t>(-1))
        error = errno;
}

Utf16Decoder::~Utf16Decoder()
{
    if (error == 0)
        iconv_close(converter);
}

std::string_view Utf16Decoder::convert(std::string_view& input)
{
    const std::size_t taken = std::min(input.size(), blockSize);
    pending.append(input.data(), taken);
    input.remove_prefix(taken);
    char* in = pending.data();
    std::size_t inLeft = pending.size();
    char* const outStart = converted.get();
    char* out = outStart;
    std::size_t outLeft = convertedSize(pending.size());
    while (inLeft > 0 && iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        if (errno != EILSEQ)
            break;  // EINVAL: a character cut at the end, kept for the next block
        std::memcpy(out, replacementCharacter.data(), replacementCharacter.size());
        out += replacementCharacter.size();
        outLeft -= replacementCharacter.size();
        const std::size_t unit = std::min<std::size_t>(2, inLeft);
        in += unit;
        inLeft -= unit;
    }
    pending.erase(0, pending.size() - inLeft);
    return std::string_view(outStart, static_cast<std::size_t>(out - outStart));
}

std::string_view Utf16Decoder::finish()
{
    const bool cut = !pending.empty();
    pending.clear();
    return cut ? replacementCharacter : std::string_view();
}

}  // namespace cli
