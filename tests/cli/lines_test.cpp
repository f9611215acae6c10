#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "inputs.h"
#include "lines.h"
#include "run_cnp.h"

namespace {

using Lines = std::vector<std::string>;

Lines linesOf(const std::string& input)
{
    Lines lines;
    cli::splitLines(input, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// The same input fed in blocks of `size` bytes, so that blocks end inside
// lines and between CR and LF.
Lines linesInBlocksOf(const std::string& input, std::size_t size)
{
    Lines lines;
    const cli::LineHandler collect = [&](std::string_view line) { lines.emplace_back(line); };
    cli::LineSplitter splitter(collect);
    for (std::size_t start = 0; start < input.size(); start += size)
        splitter.feed(std::string_view(input).substr(start, size));
    splitter.finish();
    return lines;
}

struct Case {
    const char* name;
    std::string input;
    Lines lines;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table{
        {"empty input", "", {}},
        {"one line", "1800101221144\n", {"1800101221144"}},
        {"no final line end", "1800101221144\n5000229400019", {"1800101221144", "5000229400019"}},
        {"CRLF line ends", "1800101221144\r\n5000229400019\r\n", {"1800101221144", "5000229400019"}},
        {"mixed line ends", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        {"empty lines kept", "\n\n1800101221144\n\n", {"", "", "1800101221144", ""}},
        {"empty CRLF line", "\r\n", {""}},
        {"lone CR is text", "18001\r01221144\n", {"18001\r01221144"}},
        {"CR at the very end stays", "1800101221144\r", {"1800101221144\r"}},
        {"blanks are not trimmed", " 1800101221144 \n", {" 1800101221144 "}},
        {"NUL bytes kept", std::string("1800\0" "01221144\n", 14), {std::string("1800\0" "01221144", 13)}},
        {"invalid UTF-8 kept", "\xff\xfe\xc3\n", {"\xff\xfe\xc3"}},
        // Short lines whose byte 13 is a line end must not pass for a
        // 13-byte line.
        {"short lines", "12\n4567890123\nabc\n", {"12", "4567890123", "abc"}},
        {"CRLF inside 13 bytes", "123456789012\r\n4\n", {"123456789012", "4"}},
        {"fourteen bytes", "18001012211440\n1800101221144\n", {"18001012211440", "1800101221144"}},
    };
    return table;
}

TEST(Lines, SplitAtLineEndsAndKeepEverythingElse)
{
    for (const Case& c : cases())
        EXPECT_EQ(linesOf(c.input), c.lines) << c.name;
}

TEST(Lines, BlockBoundariesDoNotChangeTheLines)
{
    for (const Case& c : cases())
        for (std::size_t size : {1u, 2u, 3u, 13u, 14u, 15u})
            EXPECT_EQ(linesInBlocksOf(c.input, size), c.lines) << c.name << ", blocks of " << size;
}

// The line-end finders built into this program: the plain loop always, the
// SSE2 kernel where the build has it (not with CNP_SIMD=OFF).
struct Finder {
    const char* name;
    std::uint64_t (*newlinesIn)(const char*);
};

const std::vector<Finder>& finders()
{
    static const std::vector<Finder> built{
        {"plain", cli::detail::newlinesIn64Plain},
#if defined(CNP_SSE2_LINE_ENDS)
        {"SSE2", cli::detail::newlinesIn64Sse2},
#endif
    };
    return built;
}

#if defined(__SSE2__) && !defined(CNP_NO_SIMD)
TEST(Lines, BothFindersAreBuiltWhereSse2Is)
{
    EXPECT_EQ(finders().size(), 2u);
}
#endif

#if defined(CNP_NO_SIMD)
TEST(Lines, ThePlainBuildHasThePlainFinderAlone)
{
#if defined(CNP_SSE2_LINE_ENDS)
    ADD_FAILURE() << "CNP_NO_SIMD is defined, yet the SSE2 line-end finder is built";
#endif
    EXPECT_EQ(finders().size(), 1u);
}
#endif

// Every finder marks bit i for an LF at byte i, and nothing for the bytes
// that only resemble one (CR, 0x8A with the LF's low bits, 0xFF), at
// every offset and at every alignment of the 64 bytes.
TEST(Lines, EachFinderMarksEveryLineEndOf64Bytes)
{
    const std::string others("\r\x8a\xff\0" "a\x0b\x09", 7);
    for (const Finder& finder : finders()) {
        for (std::size_t alignment = 0; alignment < 16; ++alignment) {
            std::string block(alignment + 64, 'x');
            for (std::size_t i = 0; i < 64; ++i)
                block[alignment + i] = others[i % others.size()];
            const char* const at = block.data() + alignment;
            EXPECT_EQ(finder.newlinesIn(at), 0u) << finder.name << ", no LF, alignment " << alignment;
            for (std::size_t first = 0; first < 64; ++first) {
                for (std::size_t second = first; second < 64; ++second) {
                    std::string lines = block;
                    lines[alignment + first] = '\n';
                    lines[alignment + second] = '\n';
                    const std::uint64_t expected = (std::uint64_t{1} << first) | (std::uint64_t{1} << second);
                    ASSERT_EQ(finder.newlinesIn(lines.data() + alignment), expected)
                        << finder.name << ": LFs at " << first << " and " << second << ", alignment "
                        << alignment;
                }
            }
            const std::string allLineEnds(alignment + 64, '\n');
            EXPECT_EQ(finder.newlinesIn(allLineEnds.data() + alignment), ~std::uint64_t{0}) << finder.name;
        }
    }
}

template <std::uint64_t (*newlinesIn)(const char*)>
Lines linesFoundBy(const std::string& input, std::size_t blockSize)
{
    Lines lines;
    auto collect = [&](std::string_view line) { lines.emplace_back(line); };
    cli::BasicLineSplitter<decltype(collect), newlinesIn> splitter(collect);
    for (std::size_t start = 0; start < input.size(); start += blockSize)
        splitter.feed(std::string_view(input).substr(start, blockSize));
    splitter.finish();
    return lines;
}

// Lines of every length from 0 to 150, so that line ends fall at every
// offset of the 64 bytes that the finder looks at together, every third
// one a CRLF; read in blocks of 64 bytes and more.
TEST(Lines, SplitterFindsEveryLineEndThroughEachFinder)
{
    std::string input;
    Lines expected;
    for (std::size_t length = 0; length <= 150; ++length) {
        std::string line;
        for (std::size_t i = 0; i < length; ++i)
            line += static_cast<char>('0' + (length + i) % 10);
        expected.push_back(line);
        input += line + (length % 3 == 0 ? "\r\n" : "\n");
    }
    for (const std::size_t blockSize : {64u, 65u, 127u, 128u, 129u, 1000u, 1u << 20}) {
        EXPECT_EQ(linesFoundBy<cli::detail::newlinesIn64Plain>(input, blockSize), expected)
            << "plain, blocks of " << blockSize;
#if defined(CNP_SSE2_LINE_ENDS)
        EXPECT_EQ(linesFoundBy<cli::detail::newlinesIn64Sse2>(input, blockSize), expected)
            << "SSE2, blocks of " << blockSize;
#endif
    }
}

// What a handler that takes long lines gets: a line of its bytes while it
// is within lineBound (its line end not counted), else a LongLine.
struct Bounded {
    Lines lines;
    std::vector<std::uint64_t> longLines;  // the bytes of each
    std::vector<std::size_t> longStarts;   // the bytes kept of each
    void operator()(std::string_view line) { lines.emplace_back(line); }
    void operator()(const cli::LongLine& line)
    {
        lines.emplace_back("long");
        longLines.push_back(line.bytes);
        longStarts.push_back(line.start.size());
    }
};

// Lines at the bound, one byte short of it and one past it, each with every
// line end, fed in blocks that end inside them and at their ends.
TEST(Lines, LinesAtTheirBoundAndOnePast)
{
    constexpr std::size_t bound = cli::lineBound;
    const struct {
        const char* name;
        std::size_t length;
        std::string end;
        bool whole;
        std::uint64_t bytes;  // of a long line
    } cases[] = {
        {"one short, LF", bound - 1, "\n", true, 0},
        {"at the bound, LF", bound, "\n", true, 0},
        {"at the bound, CRLF", bound, "\r\n", true, 0},
        {"one past, LF", bound + 1, "\n", false, bound + 1},
        {"one past, CRLF", bound + 1, "\r\n", false, bound + 1},
        {"at the bound, a CR of its own at the end of the input", bound, "\r", false, bound + 1},
        {"at the bound, at the end of the input", bound, "", true, 0},
        {"one past, at the end of the input", bound + 1, "", false, bound + 1},
    };
    for (const auto& c : cases) {
        const std::string line(c.length, '7');
        const std::string last = c.end.empty() || c.end == "\r" ? "" : "1800101221144";
        const std::string input = "5000229400019\n" + line + c.end + last;
        for (const std::size_t blockSize : {std::size_t{4096}, bound, bound + 1, bound + 14}) {
            Bounded bounded;
            cli::BasicLineSplitter<Bounded> splitter(bounded);
            for (std::size_t start = 0; start < input.size(); start += blockSize)
                splitter.feed(std::string_view(input).substr(start, blockSize));
            splitter.finish();
            Lines expected{"5000229400019", c.whole ? line : "long"};
            if (!last.empty())
                expected.push_back(last);
            EXPECT_EQ(bounded.lines, expected) << c.name << ", blocks of " << blockSize;
            if (!c.whole) {
                EXPECT_EQ(bounded.longLines, std::vector<std::uint64_t>{c.bytes}) << c.name;
                EXPECT_EQ(bounded.longStarts, std::vector<std::size_t>{bound}) << c.name;
            }
        }
    }
}

TEST(Lines, FileWithALineLongerThanAReadBlock)
{
    const std::string longLine(3 * 1024 * 1024, '7');
    const std::string path =
        writeFile("long-line", "1800101221144\n" + longLine + "\r\n5000229400019");
    Lines lines;
    auto collect = [&](std::string_view line) { lines.emplace_back(line); };
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_FALSE(cli::readLines(fd, collect));
    close(fd);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], longLine);
    EXPECT_EQ(lines[2], "5000229400019");
}

}  // namespace
