// Reads an input, a file or a pipe, to its end in blocks and hands them to
// a reader (anything with feed(block) and finish(): a line or record
// splitter), so that memory stays flat however long the input is. What
// the first bytes show decides how the rest is read (input_start.h): a
// workbook's file goes to the reader's workbook hook, UTF-16 with a
// byte-order mark reaches the reader converted to UTF-8, and a UTF-8
// byte-order mark never reaches it.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include <sys/types.h>
#include <unistd.h>

#include "byte_order_mark.h"
#include "input_error.h"
#include "input_start.h"
#include "progress.h"
#include "utf16.h"

namespace cli {

// Told of what misreadingOf finds in the first block of an input.
using MisreadingHandler = std::function<void(Misreading)>;

namespace detail {

// A reader that reads workbooks has workbook(fd, firstBytes).
template <typename Reader, typename = void>
struct ReadsWorkbooks : std::false_type {};

template <typename Reader>
struct ReadsWorkbooks<Reader, std::void_t<decltype(std::declval<Reader&>().workbook(0, std::string_view()))>>
    : std::true_type {};

// Reads into buffer[0, size) until at least `wanted` bytes are there or the
// input ends; returns the bytes there, or -1 with errno set.
ssize_t readAtLeast(int fd, char* buffer, std::size_t size, std::size_t wanted);

// Passes the first block, already read (`got` bytes, or -1 with errno
// set), and every block after it to a reader, then finishes it.
template <typename Reader>
InputError passBlocks(int fd, char* block, std::size_t blockSize, ssize_t got, Reader& reader,
                      Progress* progress)
{
    while (got != 0) {
        if (got < 0) {
            if (errno != EINTR)
                return InputError::fromSystem(errno);
        } else {
            reader.feed(std::string_view(block, static_cast<std::size_t>(got)));
            if (progress)
                progress->blockRead(static_cast<std::uint64_t>(got));
        }
        got = read(fd, block, blockSize);
    }
    reader.finish();
    return {};
}

}  // namespace detail

// Large enough that a read costs little per line, small enough to stay in
// the cache.
inline constexpr std::size_t readBlockSize = 128 * 1024;

// Reads a file descriptor to its end, passing every block to `reader` and
// telling `progress`, when there is one. A workbook's file goes to the
// reader's workbook(fd, firstBytes) when it has one, and is an error
// (InputError::workbookAsLines) when it has none. `misread`, when there is
// one, is told before any block is passed on when the first block is read
// as something it is not (see misreadingOf); only the first block is
// looked at, so that reading costs no more.
template <typename Reader>
InputError readBlocks(int fd, Reader& reader, Progress* progress = nullptr, const MisreadingHandler& misread = {})
{
    // Left uninitialised: read() fills what is used of it.
    const std::unique_ptr<char[]> block(new char[readBlockSize]);
    // The first bytes tell a workbook's file, even from a pipe that
    // delivers them one at a time.
    const ssize_t got = detail::readAtLeast(fd, block.get(), readBlockSize, workbookSignatureSize);
    const std::string_view start(block.get(), got > 0 ? static_cast<std::size_t>(got) : 0);
    if (startsAsWorkbook(start)) {
        if constexpr (detail::ReadsWorkbooks<Reader>::value)
            return reader.workbook(fd, start);
        return InputError::workbookAsLines();
    }
    WithoutByteOrderMark<Reader> withoutMark(reader);
    if (const std::optional<Utf16Order> order = utf16OrderOf(start)) {
        FromUtf16<WithoutByteOrderMark<Reader>> fromUtf16(withoutMark, *order);
        if (const int error = fromUtf16.openError())
            return InputError::fromSystem(error);
        return detail::passBlocks(fd, block.get(), readBlockSize, got, fromUtf16, progress);
    }
    if (misread) {
        if (const Misreading misreading = misreadingOf(start); misreading != Misreading::none)
            misread(misreading);
    }
    return detail::passBlocks(fd, block.get(), readBlockSize, got, withoutMark, progress);
}

}  // namespace cli
