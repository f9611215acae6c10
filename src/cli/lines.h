// Splits input into lines the way every command reads it: a line ends at LF
// or CRLF and is passed on without that line end; nothing else is removed
// but a UTF-8 byte-order mark at the start of the input.
// Input is read in fixed blocks, so memory stays flat however long the input
// is; only a line longer than a block is gathered in a growing buffer.
//
// The splitter is a template over the line handler so that the handler of a
// command is inlined into the loop over lines: validating ten million lines
// spends more time per line in a call through std::function than in judging
// the line. LineHandler is the plain, non-template entry for everyone else.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "progress.h"

namespace cli {

using LineHandler = std::function<void(std::string_view line)>;

namespace detail {

inline std::string_view withoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// One bit for each LF among the 64 bytes at `at`, bit i for byte i. With
// SSE2 (every x86-64) that is four compares of 16 bytes; elsewhere the
// plain loop.
inline std::uint64_t newlinesIn64(const char* at)
{
#if defined(__SSE2__)
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds)));
        mask |= std::uint64_t{found} << (16 * i);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= std::uint64_t{at[i] == '\n'} << i;
    return mask;
#endif
}

}  // namespace detail

// Cuts a stream of blocks into lines. Blocks may end anywhere, even between
// the CR and the LF of one line end.
template <typename Handler>
class BasicLineSplitter {
public:
    explicit BasicLineSplitter(Handler& lineHandler) : handler(lineHandler) {}

    // Passes on every line that this block completes.
    void feed(std::string_view block)
    {
        const char* start = block.data();
        const char* const end = start + block.size();
        if (!pending.empty()) {
            const char* newline = static_cast<const char*>(std::memchr(start, '\n', block.size()));
            if (!newline) {
                pending.append(start, end);
                return;
            }
            pending.append(start, newline);
            handler(detail::withoutCarriageReturn(pending));
            pending.clear();
            start = newline + 1;
        }
        // The line ends of 64 bytes at a time are found at once; each line
        // then costs one bit scan instead of a search of its own.
        for (const char* scanned = start; end - scanned >= 64; scanned += 64) {
            for (std::uint64_t newlines = detail::newlinesIn64(scanned); newlines != 0;
                 newlines &= newlines - 1) {
                const char* newline = scanned + __builtin_ctzll(newlines);
                handler(detail::withoutCarriageReturn(std::string_view(start, newline - start)));
                start = newline + 1;
            }
        }
        for (;;) {
            const char* newline = static_cast<const char*>(std::memchr(start, '\n', end - start));
            if (!newline)
                break;
            handler(detail::withoutCarriageReturn(std::string_view(start, newline - start)));
            start = newline + 1;
        }
        pending.append(start, end);
    }

    // Passes on the last line when the input did not end with a line end. A
    // CR at the very end of the input ends no line, so it stays with the text.
    void finish()
    {
        if (!pending.empty())
            handler(std::string_view(pending));
        pending.clear();
    }

private:
    Handler& handler;
    std::string pending;  // start of a line that the next block continues
};

using LineSplitter = BasicLineSplitter<const LineHandler>;

inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

namespace detail {

template <typename Reader, typename = void>
struct TellsOfByteOrderMark : std::false_type {};

template <typename Reader>
struct TellsOfByteOrderMark<Reader, std::void_t<decltype(std::declval<Reader&>().byteOrderMark())>>
    : std::true_type {};

}  // namespace detail

// Passes blocks on to a reader without the UTF-8 byte-order mark that a
// spreadsheet or a Windows editor puts at the start of a file. The mark may
// arrive split over several blocks (a pipe delivers what it has). A reader
// that writes its input back (validate --annotate) has a byteOrderMark()
// and is told of a mark skipped, to write it again.
template <typename Reader>
class WithoutByteOrderMark {
public:
    explicit WithoutByteOrderMark(Reader& blockReader) : reader(blockReader) {}

    void feed(std::string_view block)
    {
        if (!decided) {
            while (matched < byteOrderMark.size() && !block.empty() &&
                   block.front() == byteOrderMark[matched]) {
                ++matched;
                block.remove_prefix(1);
            }
            if (block.empty() && matched < byteOrderMark.size())
                return;
            decided = true;
            if (matched < byteOrderMark.size())
                reader.feed(byteOrderMark.substr(0, matched));
            else if constexpr (detail::TellsOfByteOrderMark<Reader>::value)
                reader.byteOrderMark();
        }
        if (!block.empty())
            reader.feed(block);
    }

    void finish()
    {
        if (!decided && matched < byteOrderMark.size())
            reader.feed(byteOrderMark.substr(0, matched));
        reader.finish();
    }

private:
    Reader& reader;
    std::size_t matched = 0;
    bool decided = false;
};

// Reads a file descriptor to its end, passing every block to `reader` (a
// splitter with feed and finish) and telling `progress`, when there is one.
// Returns 0, or the errno of the read that failed.
template <typename Reader>
int readBlocks(int fd, Reader& reader, Progress* progress = nullptr)
{
    // Large enough that a read costs little per line, small enough to stay
    // in the cache. Left uninitialised: read() fills what is used of it.
    constexpr std::size_t blockSize = 128 * 1024;
    const std::unique_ptr<char[]> block(new char[blockSize]);
    WithoutByteOrderMark<Reader> withoutMark(reader);
    for (;;) {
        const ssize_t got = read(fd, block.get(), blockSize);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        withoutMark.feed(std::string_view(block.get(), static_cast<std::size_t>(got)));
        if (progress)
            progress->blockRead(static_cast<std::uint64_t>(got));
    }
    withoutMark.finish();
    return 0;
}

// Reads a file descriptor to its end, passing on every line.
template <typename Handler>
int readLines(int fd, Handler& handler, Progress* progress = nullptr)
{
    BasicLineSplitter<Handler> splitter(handler);
    return readBlocks(fd, splitter, progress);
}

// Every line of a whole buffer, the last one also without a final line end.
void splitLines(std::string_view buffer, const LineHandler& handler);

}  // namespace cli
