// The WebAssembly stand-in for src/cli/utf16.cpp: the C library's iconv
// would bring its tables of every character set into the module, so the
// converting is the JavaScript platform's TextDecoder's, which replaces
// what is no character with U+FFFD as cnp's converter does: an unpaired
// surrogate, and a unit cut at the end of the input. The byte-order mark
// is kept (ignoreBOM), for the readers to skip as they skip any.
#include "utf16.h"

#include <emscripten/emscripten.h>

// Decoders by number, each a TextDecoder in streaming mode.
EM_JS(int, cnp_utf16_open, (int bigEndian), {
    const decoders = Module.utf16Decoders || (Module.utf16Decoders = new Map());
    const number = (Module.utf16Next = (Module.utf16Next || 0) + 1);
    decoders.set(number, new TextDecoder(bigEndian ? 'utf-16be' : 'utf-16le', {ignoreBOM: true}));
    return number;
});

// Decodes `size` bytes at `input` (none at the end of the input) and
// writes the UTF-8 to `output`, which has room for `room` bytes; returns
// the bytes written.
EM_JS(size_t, cnp_utf16_convert, (int decoder, const char* input, size_t size, char* output, size_t room), {
    const text = Module.utf16Decoders.get(decoder).decode(HEAPU8.subarray(input, input + size),
                                                          {stream: size !== 0});
    return new TextEncoder().encodeInto(text, HEAPU8.subarray(output, output + room)).written;
});

EM_JS(void, cnp_utf16_close, (int decoder), {
    Module.utf16Decoders.delete(decoder);
});

namespace cli {
namespace {

// The largest UTF-8 of `units` bytes of UTF-16 plus a character cut at the
// start: a unit gives at most 3 bytes (a pair of units 4).
constexpr std::size_t convertedSize(std::size_t units)
{
    return 3 * (units / 2 + 2);
}

}  // namespace

Utf16Decoder::Utf16Decoder(Utf16Order order)
    : converter(reinterpret_cast<iconv_t>(
          static_cast<std::intptr_t>(cnp_utf16_open(order == Utf16Order::bigEndian)))),
      converted(new char[convertedSize(blockSize)])
{
}

Utf16Decoder::~Utf16Decoder()
{
    cnp_utf16_close(static_cast<int>(reinterpret_cast<std::intptr_t>(converter)));
}

std::string_view Utf16Decoder::convert(std::string_view& input)
{
    const std::size_t taken = std::min(input.size(), blockSize);
    const std::size_t written =
        cnp_utf16_convert(static_cast<int>(reinterpret_cast<std::intptr_t>(converter)), input.data(), taken,
                          converted.get(), convertedSize(blockSize));
    input.remove_prefix(taken);
    return std::string_view(converted.get(), written);
}

std::string_view Utf16Decoder::finish()
{
    const std::size_t written = cnp_utf16_convert(static_cast<int>(reinterpret_cast<std::intptr_t>(converter)),
                                                  nullptr, 0, converted.get(), convertedSize(blockSize));
    return std::string_view(converted.get(), written);
}

}  // namespace cli
