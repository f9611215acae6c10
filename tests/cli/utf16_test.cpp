// Excel's "Unicode text" (UTF-16, either byte order): read as its text,
// converted in blocks of any size, and annotated as UTF-8 with a
// byte-order mark, read back with pandas.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "run_cnp.h"
#include "utf16.h"

namespace {

// The UTF-8 encoding of the byte-order mark U+FEFF. The annotated output starts with it, and so
// does the converted text of any UTF-16 input that carries one.
const std::string bom = "\xEF\xBB\xBF";

// The fixture with the bytes of each UTF-16 unit swapped: big-endian.
std::string bigEndian(const std::string& littleEndian)
{
    std::string swapped = littleEndian;
    // Swaps each pair of bytes. Stopping at i + 1 < size leaves a last odd byte where it is.
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    return swapped;
}

TEST(Utf16, IsReadAsItsText)
{
    const std::string little = fixture("excel-unicode-text.txt");
    const std::string big = writeFile("unicode_text_be.txt", bigEndian(readWhole(little)));
    const std::string verdicts =
        "2\t1800101221144\tvalid\n"
        "3\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n"
        "4\t2900517120070\tvalid\n";
    // The explicit length of 36 keeps the NUL bytes that a C string would end at: the mark (2),
    // thirteen digits (26), "\r\n" (4), "12" (4) and "\n" (2).
    const std::string list = std::string("\xFF\xFE", 2) + std::string("1\0" "8\0" "0\0" "0\0" "1\0" "0\0" "1\0"
                                                                      "2\0" "2\0" "1\0" "1\0" "4\0" "4\0" "\r\0\n\0"
                                                                      "1\0" "2\0" "\n\0", 36);
    const CommandCase cases[] = {
        {"little-endian, tab-delimited, a line break in quotes", {"validate", "--column", "cnp", little}, "",
         verdicts, "", 1},
        {"big-endian", {"validate", "--column", "CNP", big}, "", verdicts, "", 1},
        {"from standard input", {"validate", "--column", "cnp"}, readWhole(little), verdicts, "", 1},
        {"line mode: one CNP a line", {"validate"}, list,
         "1800101221144\tvalid\n12\tinvalid\texpected 13 characters, got 2\n", "", 1},
        {"a surrogate without its pair and a last odd byte are U+FFFD", {"validate"},
         std::string("\xFF\xFE" "1\0" "\0\xD8" "2\0" "\n\0" "x", 11),
         "1\uFFFD2\tinvalid\texpected 13 characters, got 3\n\uFFFD\tinvalid\texpected 13 characters, got 1\n", "",
         1},
        {"only a byte-order mark", {"validate", "--column", "cnp"}, "\xFF\xFE", "", "", 0},
    };
    // Each case compares standard output, standard error and the exit status.
    for (const CommandCase& c : cases)
        expectRun(c);
}

TEST(Utf16, AnnotatedIsUtf8WithAByteOrderMark)
{
    const CommandRun run =
        runCnp({"validate", "--column", "cnp", "--annotate", fixture("excel-unicode-text.txt")});
    EXPECT_EQ(run.out, bom +
                           "cnp_valid\tcnp_reason\tNr.\tNume\tCNP\tAdresă\r\n"
                           "true\t\t1\tȘtefan Ionescu\t1800101221144\t\"Str. Lungă 5\r\nIași\"\r\n"
                           "false\tcontrol digit is 5, expected 1\t2\tAna Pop\t2750305401235\tCluj\r\n"
                           "true\t\t3\tȚuțu 😀\t2900517120070\tBrașov\r\n");
    // Status 1 because the second row's control digit is wrong.
    EXPECT_EQ(run.status, 1);
    const std::string path = writeFile("annotated_unicode.txt", run.out);
    // 'utf-8-sig' lets pandas drop the byte-order mark. Reading CNP as str keeps the thirteen
    // digits as text rather than a number.
    const nlohmann::json table = pandasTable(path, "sep='\\t', encoding='utf-8-sig', dtype={'CNP': str}");
    EXPECT_EQ(table["valid_type"], "bool");
    EXPECT_EQ(table["rows"], nlohmann::json::parse(R"([
        [true, null, 1, "Ștefan Ionescu", "1800101221144", "Str. Lungă 5\r\nIași"],
        [false, "control digit is 5, expected 1", 2, "Ana Pop", "2750305401235", "Cluj"],
        [true, null, 3, "Țuțu 😀", "2900517120070", "Brașov"]])"));
}

// Blocks of any size give the UTF-8 that Python decodes, also for a
// character of two units cut between blocks.
TEST(Utf16, ConvertedInBlocksOfAnySize)
{
    // A sink for FromUtf16 that only appends each converted block, so that the whole output can be
    // compared at once.
    struct Collect {
        std::string text;
        void feed(std::string_view block) { text.append(block); }
        void finish() {}
    };
    std::string utf8;
    // Each line holds a character of two UTF-16 units (😀) and two letters of one unit each, so
    // block edges fall both inside and between characters.
    for (int i = 0; i < 30000; ++i)
        utf8 += "😀ăȘ1800101221144\r\n";  // about 0.7 MB of UTF-16
    const std::string utf8Path = writeFile("utf8_text.txt", utf8);
    const std::string utf16Path = writeFile("utf16_text.txt", "");
    pythonOutput("import sys\n"
                 "text = open(sys.argv[1], encoding='utf-8', newline='').read()\n"
                 "open('" + utf16Path + "', 'wb').write(text.encode('utf-16'))\n",
                 utf8Path);
    const std::string utf16 = readWhole(utf16Path);
    // Python's 'utf-16' writes the mark in the machine's own byte order. This holds only on a
    // little-endian machine, which the reader below is told to expect.
    ASSERT_EQ(utf16.substr(0, 2), "\xFF\xFE");
    // Sizes 1, 3 and 7 cut units in half. Size 4 cuts the emoji's surrogate pair, which starts at
    // byte 2 just after the mark. The two large sizes cover a few blocks and a single block.
    for (std::size_t size : {1u, 3u, 4u, 7u, 65536u, 200000u}) {
        Collect collect;
        cli::FromUtf16<Collect> reader(collect, cli::Utf16Order::littleEndian);
        for (std::size_t at = 0; at < utf16.size(); at += size)
            reader.feed(std::string_view(utf16).substr(at, size));
        reader.finish();
        // The mark comes through as U+FEFF in UTF-8. EXPECT_TRUE on == prints only the block size
        // on failure, not both long strings.
        EXPECT_TRUE(collect.text == bom + utf8) << "blocks of " << size;
    }
    const CommandRun run = runCnp({"validate", "--quiet", "--summary", utf16Path});
    // Every line has 16 characters (the emoji, two letters and thirteen digits), so each one fails
    // on its length.
    EXPECT_EQ(run.out, "30000 checked, 0 valid, 30000 invalid\n  30000 length\n");
}

}  // namespace
