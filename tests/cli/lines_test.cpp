#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

TEST(Lines, FileWithALineLongerThanAReadBlock)
{
    const std::string longLine(3 * 1024 * 1024, '7');
    const std::string path =
        writeFile("long-line", "1800101221144\n" + longLine + "\r\n5000229400019");
    Lines lines;
    auto collect = [&](std::string_view line) { lines.emplace_back(line); };
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_EQ(cli::readLines(fd, collect), 0);
    close(fd);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], longLine);
    EXPECT_EQ(lines[2], "5000229400019");
}

}  // namespace
