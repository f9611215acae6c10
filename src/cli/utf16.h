// Excel's "Unicode text" export: UTF-16 with a byte-order mark, read as
// UTF-8 while it streams by, so that every command reads it as it reads any
// other input. glibc's iconv does the converting.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <iconv.h>

namespace cli {

enum class Utf16Order { littleEndian, bigEndian };

// Converts UTF-16 to UTF-8 in blocks of any size, in bounded memory. The
// byte-order mark comes out as UTF-8's (EF BB BF), which the readers skip
// as they skip any. A unit that is no character (a surrogate without its
// pair) becomes U+FFFD, as does a last byte without its pair at the end.
class Utf16Decoder {
public:
    explicit Utf16Decoder(Utf16Order order);
    ~Utf16Decoder();
    Utf16Decoder(const Utf16Decoder&) = delete;
    Utf16Decoder& operator=(const Utf16Decoder&) = delete;

    // 0, or the errno why glibc has no converter.
    int openError() const { return error; }

    // Converts the start of `input` (up to a block) and takes it off;
    // returns the UTF-8 made, valid until the next call. A character cut at
    // the end of `input` waits for the next call.
    std::string_view convert(std::string_view& input);

    // What is left at the end of the input.
    std::string_view finish();

private:
    static constexpr std::size_t blockSize = 64 * 1024;
    iconv_t converter;
    int error = 0;
    std::string pending;                // input not yet converted
    std::unique_ptr<char[]> converted;  // 3 UTF-8 bytes at most for 2 of UTF-16
};

// Passes the UTF-8 of a UTF-16 input on to a reader with feed and finish.
template <typename Reader>
class FromUtf16 {
public:
    FromUtf16(Reader& utf8Reader, Utf16Order order) : reader(utf8Reader), decoder(order) {}

    int openError() const { return decoder.openError(); }

    void feed(std::string_view block)
    {
        while (!block.empty()) {
            const std::string_view text = decoder.convert(block);
            if (!text.empty())
                reader.feed(text);
        }
    }

    void finish()
    {
        const std::string_view rest = decoder.finish();
        if (!rest.empty())
            reader.feed(rest);
        reader.finish();
    }

private:
    Reader& reader;
    Utf16Decoder decoder;
};

}  // namespace cli
