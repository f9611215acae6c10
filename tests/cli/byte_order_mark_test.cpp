// A UTF-8 byte-order mark at the start of an input is skipped, also when a
// pipe hands it over a byte at a time; anywhere else it is a character.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "byte_order_mark.h"
#include "lines.h"
#include "run_cnp.h"

namespace {

TEST(ByteOrderMark, SkippedAtTheStartOfAnInput)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string out;
        int status;
    };
    const std::string mark = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"standard input", {"validate"}, mark + "1800101221144\n", "1800101221144\tvalid\n", 0},
        {"CRLF after it", {"validate"}, mark + "1800101221144\r\n5000229400019\r\n",
         "1800101221144\tvalid\n5000229400019\tvalid\n", 0},
        // Anywhere else it is U+FEFF, which takes no room on screen: escaped.
        {"only at the start of the input", {"validate"}, "1800101221144\n" + mark + "5000229400019\n",
         "1800101221144\tvalid\n\\xef\\xbb\\xbf5000229400019\tinvalid\texpected 13 characters, got 14\n", 1},
        {"the mark alone is an empty input", {"validate", "--quiet", "--summary"}, mark,
         "0 checked, 0 valid, 0 invalid\n", 0},
    };
    for (const Case& c : cases) {
        const CommandRun run = runCnp(c.arguments, c.input);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
    }
    const std::string file = writeFile("with-mark.txt", mark + "1800101221144\n");
    EXPECT_EQ(runCnp({"validate", file}).out, "1800101221144\tvalid\n");
}

// A pipe may hand over the mark a byte at a time.
TEST(ByteOrderMark, SplitOverBlocks)
{
    for (const std::string input : {"\xEF\xBB\xBF" "a\nb\n", "\xEF\xBB" "a\n", "\xEF\xBB\xBF", "\xEF"}) {
        std::vector<std::string> whole;
        std::vector<std::string> byteWise;
        auto collectWhole = [&](std::string_view line) { whole.emplace_back(line); };
        auto collectByteWise = [&](std::string_view line) { byteWise.emplace_back(line); };
        cli::BasicLineSplitter<decltype(collectWhole)> wholeSplitter(collectWhole);
        cli::BasicLineSplitter<decltype(collectByteWise)> byteSplitter(collectByteWise);
        cli::WithoutByteOrderMark<decltype(wholeSplitter)> wholeReader(wholeSplitter);
        cli::WithoutByteOrderMark<decltype(byteSplitter)> byteReader(byteSplitter);
        wholeReader.feed(input);
        wholeReader.finish();
        for (char c : input)
            byteReader.feed(std::string_view(&c, 1));
        byteReader.finish();
        EXPECT_EQ(byteWise, whole) << input;
    }
    std::vector<std::string> lines;
    auto collect = [&](std::string_view line) { lines.emplace_back(line); };
    cli::BasicLineSplitter<decltype(collect)> splitter(collect);
    cli::WithoutByteOrderMark<decltype(splitter)> reader(splitter);
    reader.feed("\xEF");
    reader.feed("\xBB");
    reader.feed("X\n");
    reader.finish();
    EXPECT_EQ(lines, std::vector<std::string>{"\xEF\xBB" "X"});
}

}  // namespace
