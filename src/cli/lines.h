// Splits a stream of blocks into lines the way every command reads them: a
// line ends at LF or CRLF and is passed on without that line end; nothing
// else is removed. A line longer than a block is gathered, up to lineBound;
// a longer one is passed on as a LongLine, counted as it streams by, so
// that memory stays bounded whatever the input.
//
// The splitter is a template over the line handler so that the handler of a
// command is inlined into the loop over lines: validating ten million lines
// spends more time per line in a call through std::function than in judging
// the line. LineHandler is the plain, non-template entry for everyone else.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

// The SSE2 line-end finder is built where SSE2 is there (every x86-64)
// unless the build asks for the plain paths alone (CMake option
// CNP_SIMD=OFF, which defines CNP_NO_SIMD).
#if defined(__SSE2__) && !defined(CNP_NO_SIMD)
#define CNP_SSE2_LINE_ENDS 1
#include <emmintrin.h>
#endif

namespace cli {

using LineHandler = std::function<void(std::string_view line)>;

namespace detail {

inline std::string_view withoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// One bit for each LF among the 64 bytes at `at`, bit i for byte i: the
// plain loop, built everywhere.
inline std::uint64_t newlinesIn64Plain(const char* at)
{
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= std::uint64_t{at[i] == '\n'} << i;
    return mask;
}

#if defined(CNP_SSE2_LINE_ENDS)
// The same with four compares of 16 bytes.
inline std::uint64_t newlinesIn64Sse2(const char* at)
{
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds)));
        mask |= std::uint64_t{found} << (16 * i);
    }
    return mask;
}
#endif

// The finder the splitter uses by default: SSE2 where it is built.
inline std::uint64_t newlinesIn64(const char* at)
{
#if defined(CNP_SSE2_LINE_ENDS)
    return newlinesIn64Sse2(at);
#else
    return newlinesIn64Plain(at);
#endif
}

// The bytes of a line gathered so far, `kept` and then `more`, without a
// CR that ends them: that CR may be the first half of a CRLF line end,
// which is no part of the line. A line is kept whole while this is within
// its bound, whether it ends with LF or CRLF.
inline std::size_t gatheredLineBytes(std::string_view kept, std::string_view more)
{
    const std::string_view last = more.empty() ? kept : more;
    return kept.size() + more.size() - (!last.empty() && last.back() == '\r' ? 1 : 0);
}

}  // namespace detail

// The longest line kept whole in memory.
inline constexpr std::size_t lineBound = 1024 * 1024;

// A line longer than lineBound, as far as it is kept: its start and what
// the whole of it holds, counted while it streamed by.
struct LongLine {
    std::string_view start;            // the first bytes, cut at a UTF-8 character's start
    std::uint64_t bytes = 0;           // in the whole line
    std::uint64_t characters = 0;      // as the reasons count them (cnp::detail::characterLength)
    std::uint64_t separators = 0;      // what --compact removes (separatorLength)
    std::uint64_t separatorBytes = 0;
    bool asciiSeparators = true;       // spaces, tabs and dashes only
    std::string_view compacted;        // its first bytes other than separators
    bool compactedWhole = false;       // compacted holds all of them
};

namespace detail {

// Counts the characters and separators of a line as its bytes stream by,
// by the library's rules. A character cut between two blocks waits for the
// next: the last bytes, too few to hold any character whole, are carried.
class LineCounter {
public:
    static constexpr std::size_t compactedKept = 64;

    void start();
    void add(std::string_view bytes);
    // The line ends; a CR before its LF is the line end's, not the line's
    // (it is always among the bytes carried).
    const LongLine& end(bool endedByLineFeed);

private:
    void count(std::string_view bytes, bool atEnd);
    std::size_t step(std::string_view text, std::size_t at);

    LongLine line;
    std::string carry;
    std::string compacted;
    std::uint64_t nonSeparators = 0;
};

}  // namespace detail

// Cuts a stream of blocks into lines. Blocks may end anywhere, even between
// the CR and the LF of one line end.
//
// A handler that takes a LongLine as well gets each line longer than
// lineBound (its bytes without the line end) as one, and memory stays
// bounded whatever the input; any other handler (tests, whole buffers) gets
// every line whole. The bound is the same for every line, the first of an
// input as any other. Line ends are found 64 bytes at a time by
// `newlinesIn` (see detail::newlinesIn64).
template <typename Handler, std::uint64_t (*newlinesIn)(const char*) = detail::newlinesIn64>
class BasicLineSplitter {
    static constexpr bool boundsLines = std::is_invocable_v<Handler&, const LongLine&>;

public:
    explicit BasicLineSplitter(Handler& lineHandler) : handler(lineHandler) {}

    // Passes on every line that this block completes.
    void feed(std::string_view block)
    {
        const char* start = block.data();
        const char* const end = start + block.size();
        if (!pending.empty() || inLongLine) {
            const char* newline = static_cast<const char*>(std::memchr(start, '\n', block.size()));
            gather(start, newline ? newline : end);
            if (!newline)
                return;
            passOnGathered();
            start = newline + 1;
        }
        // The line ends of 64 bytes at a time are found at once; each line
        // then costs one bit scan instead of a search of its own.
        for (const char* scanned = start; end - scanned >= 64; scanned += 64) {
            for (std::uint64_t newlines = newlinesIn(scanned); newlines != 0;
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
        gather(start, end);
    }

    // Passes on the last line when the input did not end with a line end. A
    // CR at the very end of the input ends no line, so it stays with the text.
    void finish()
    {
        if constexpr (boundsLines) {
            // A CR held at the bound turned out to be the line's own.
            if (!inLongLine && pending.size() > lineBound)
                startLongLine();
        }
        if (inLongLine) {
            passOnLongLine(false);
        } else if (!pending.empty()) {
            handler(std::string_view(pending));
        }
        pending.clear();
    }

private:
    // Takes bytes of a line not yet complete.
    void gather(const char* from, const char* to)
    {
        const std::size_t size = static_cast<std::size_t>(to - from);
        if constexpr (boundsLines) {
            if (!inLongLine && detail::gatheredLineBytes(pending, std::string_view(from, size)) > lineBound)
                startLongLine();
            if (inLongLine) {
                counter.add(std::string_view(from, size));
                pending.append(from, std::min(size, lineBound - std::min(lineBound, pending.size())));
                return;
            }
        }
        pending.append(from, to);
    }

    // The line gathered so far is longer than lineBound: from now on its
    // bytes are counted, and only its first lineBound are kept.
    void startLongLine()
    {
        inLongLine = true;
        counter.start();
        counter.add(pending);
        pending.resize(std::min(pending.size(), lineBound));
    }

    void passOnGathered()
    {
        if (inLongLine) {
            passOnLongLine(true);
        } else {
            handler(detail::withoutCarriageReturn(pending));
        }
        pending.clear();
    }

    void passOnLongLine(bool endedByLineFeed)
    {
        LongLine line = counter.end(endedByLineFeed);
        line.start = startOfCharacters(std::string_view(pending).substr(0, line.bytes));
        if constexpr (boundsLines)
            handler(static_cast<const LongLine&>(line));
        inLongLine = false;
        pending.clear();
    }

    // The kept bytes without a last character that the cut split: a lead
    // byte among the last three whose sequence runs past the end.
    static std::string_view startOfCharacters(std::string_view kept)
    {
        for (std::size_t back = 1; back <= 3 && back <= kept.size(); ++back) {
            const auto c = static_cast<unsigned char>(kept[kept.size() - back]);
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            if (length > back)
                return kept.substr(0, kept.size() - back);
            if (c < 0x80 || c >= 0xC0)
                break;
        }
        return kept;
    }

    Handler& handler;
    std::string pending;  // start of a line that the next block continues
    bool inLongLine = false;
    detail::LineCounter counter;
};

using LineSplitter = BasicLineSplitter<const LineHandler>;

// Every line of a whole buffer, the last one also without a final line end.
void splitLines(std::string_view buffer, const LineHandler& handler);

}  // namespace cli
