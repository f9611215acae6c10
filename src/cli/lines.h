// Splits input into lines the way every command reads it: a line ends at LF
// or CRLF and is passed on without that line end; nothing else is removed
// but a UTF-8 byte-order mark at the start of the input.
// Input is read in fixed blocks, so memory stays flat however long the input
// is; a line longer than a block is gathered, up to lineBound.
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
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <unistd.h>

#include "utf16.h"
#include "utf8.h"

// The SSE2 line-end finder is built where SSE2 is there (every x86-64)
// unless the build asks for the plain paths alone (CMake option
// CNP_SIMD=OFF, which defines CNP_NO_SIMD).
#if defined(__SSE2__) && !defined(CNP_NO_SIMD)
#define CNP_SSE2_LINE_ENDS 1
#include <emmintrin.h>
#endif

#include "progress.h"
#include "separators.h"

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

    void start()
    {
        line = LongLine{};
        carry.clear();
        compacted.clear();
        nonSeparators = 0;
    }

    void add(std::string_view bytes)
    {
        line.bytes += bytes.size();
        count(bytes, false);
    }

    // The line ends; a CR before its LF is the line end's, not the line's
    // (it is always among the bytes carried).
    const LongLine& end(bool endedByLineFeed)
    {
        if (endedByLineFeed && !carry.empty() && carry.back() == '\r') {
            carry.pop_back();
            --line.bytes;
        }
        count({}, true);
        line.compacted = compacted;
        line.compactedWhole = nonSeparators <= compactedKept;
        return line;
    }

private:
    void count(std::string_view bytes, bool atEnd)
    {
        std::string_view text = bytes;
        if (!carry.empty()) {
            carry.append(bytes.data(), bytes.size());
            text = carry;
        }
        constexpr std::size_t longestCharacter = 4;
        std::size_t at = 0;
        while (at < text.size() && (atEnd || text.size() - at >= longestCharacter))
            at += step(text, at);
        std::string rest(text.substr(at));
        carry.swap(rest);
    }

    std::size_t step(std::string_view text, std::size_t at)
    {
        ++line.characters;
        if (const std::size_t separator = separatorLength(text, at)) {
            ++line.separators;
            line.separatorBytes += separator;
            line.asciiSeparators = line.asciiSeparators && separator == 1 && isSpaceTabOrDash(text[at]);
            return separator;
        }
        const std::size_t character = cnp::detail::characterLength(text, at);
        nonSeparators += character;
        if (nonSeparators <= compactedKept)
            compacted.append(text.substr(at, character));
        return character;
    }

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

inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

namespace detail {

template <typename Reader, typename = void>
struct TellsOfByteOrderMark : std::false_type {};

template <typename Reader>
struct TellsOfByteOrderMark<Reader, std::void_t<decltype(std::declval<Reader&>().byteOrderMark())>>
    : std::true_type {};

// A reader that reads workbooks has workbook(fd, firstBytes).
template <typename Reader, typename = void>
struct ReadsWorkbooks : std::false_type {};

template <typename Reader>
struct ReadsWorkbooks<Reader, std::void_t<decltype(std::declval<Reader&>().workbook(0, std::string_view()))>>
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

// An input error of our own, beside the errno values: the input is a
// spreadsheet's own file (xlsx and ods are zip files, xls an OLE file),
// whose bytes mean nothing as lines; --column reads its sheet.
inline constexpr int spreadsheetFile = -2;

namespace detail {

inline bool startsAsSpreadsheet(std::string_view start)
{
    constexpr std::string_view zip("PK\x03\x04", 4);
    constexpr std::string_view ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return start.substr(0, zip.size()) == zip || start.substr(0, ole.size()) == ole;
}

// UTF-16 of mostly ASCII text (digits, delimiters) without a byte-order
// mark: most pairs of bytes are an ASCII character and a NUL, the NUL on
// the same side.
inline std::optional<Utf16Order> unmarkedUtf16OrderOf(std::string_view start)
{
    constexpr std::size_t looked = 1024;
    const std::size_t pairs = std::min(start.size(), looked) / 2;
    std::size_t nulSecond = 0;
    std::size_t nulFirst = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        const auto first = static_cast<unsigned char>(start[2 * i]);
        const auto second = static_cast<unsigned char>(start[2 * i + 1]);
        nulSecond += first != 0 && first < 0x80 && second == 0;
        nulFirst += first == 0 && second != 0 && second < 0x80;
    }
    if (pairs >= 2 && 2 * nulSecond > pairs)
        return Utf16Order::littleEndian;
    if (pairs >= 2 && 2 * nulFirst > pairs)
        return Utf16Order::bigEndian;
    return std::nullopt;
}

// Lines that end with a CR alone, as old Mac files have them: no LF at
// all, and a CR with a byte after it.
inline bool endsLinesWithCarriageReturns(std::string_view start)
{
    if (start.find('\n') != std::string_view::npos)
        return false;
    const std::size_t carriageReturn = start.find('\r');
    return carriageReturn != std::string_view::npos && carriageReturn + 1 < start.size();
}

// Reads into buffer[have, size) until at least `wanted` bytes are there or
// the input ends; returns the bytes there, or -1 with errno set.
inline ssize_t readAtLeast(int fd, char* buffer, std::size_t size, std::size_t wanted)
{
    std::size_t have = 0;
    do {
        const ssize_t got = read(fd, buffer + have, size - have);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        have += static_cast<std::size_t>(got);
    } while (have < wanted);
    return static_cast<ssize_t>(have);
}

}  // namespace detail

// What the first block of an input shows it to be, when that is not what
// it is read as: UTF-16 without a byte-order mark is read as bytes, and
// lines that end with a CR alone are one line.
enum class Misreading { none, utf16LittleEndian, utf16BigEndian, carriageReturnLineEnds };

inline Misreading misreadingOf(std::string_view start)
{
    if (const std::optional<Utf16Order> order = detail::unmarkedUtf16OrderOf(start))
        return *order == Utf16Order::littleEndian ? Misreading::utf16LittleEndian : Misreading::utf16BigEndian;
    return detail::endsLinesWithCarriageReturns(start) ? Misreading::carriageReturnLineEnds : Misreading::none;
}

// Told of what misreadingOf finds in the first block of an input.
using MisreadingHandler = std::function<void(Misreading)>;

namespace detail {

// Passes the first block, already read, and every block after it to a
// reader; returns 0 or the errno of the read that failed.
template <typename Reader>
int passBlocks(int fd, char* block, std::size_t blockSize, ssize_t got, Reader& reader, Progress* progress)
{
    while (got != 0) {
        if (got < 0) {
            if (errno != EINTR)
                return errno;
        } else {
            reader.feed(std::string_view(block, static_cast<std::size_t>(got)));
            if (progress)
                progress->blockRead(static_cast<std::uint64_t>(got));
        }
        got = read(fd, block, blockSize);
    }
    reader.finish();
    return 0;
}

}  // namespace detail

// Reads a file descriptor to its end, passing every block to `reader` (a
// splitter with feed and finish) and telling `progress`, when there is one.
// A UTF-16 input (told by its byte-order mark) reaches the reader as UTF-8;
// a spreadsheet's file goes to the reader's workbook(fd, firstBytes) when
// it has one. `misread`, when there is one, is told before any block is
// passed on when the first block is read as something it is not (see
// misreadingOf); only the first block is looked at, so that reading costs
// no more. Returns 0, spreadsheetFile, or the errno of the read that failed.
template <typename Reader>
int readBlocks(int fd, Reader& reader, Progress* progress = nullptr, const MisreadingHandler& misread = {})
{
    // Large enough that a read costs little per line, small enough to stay
    // in the cache. Left uninitialised: read() fills what is used of it.
    constexpr std::size_t blockSize = 128 * 1024;
    const std::unique_ptr<char[]> block(new char[blockSize]);
    WithoutByteOrderMark<Reader> withoutMark(reader);
    // The first bytes tell a spreadsheet's file, even from a pipe that
    // delivers them one at a time.
    const ssize_t got = detail::readAtLeast(fd, block.get(), blockSize, 8);
    const std::string_view start(block.get(), got > 0 ? static_cast<std::size_t>(got) : 0);
    if (detail::startsAsSpreadsheet(start)) {
        if constexpr (detail::ReadsWorkbooks<Reader>::value)
            return reader.workbook(fd, start);
        return spreadsheetFile;
    }
    if (const std::optional<Utf16Order> order = utf16OrderOf(start)) {
        FromUtf16<WithoutByteOrderMark<Reader>> fromUtf16(withoutMark, *order);
        if (const int error = fromUtf16.openError())
            return error;
        return detail::passBlocks(fd, block.get(), blockSize, got, fromUtf16, progress);
    }
    if (misread) {
        if (const Misreading misreading = misreadingOf(start); misreading != Misreading::none)
            misread(misreading);
    }
    return detail::passBlocks(fd, block.get(), blockSize, got, withoutMark, progress);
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
