// What the first bytes of an input show it to be.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "input_start.h"
#include "run_cnp.h"

namespace {

std::string bytes(const char* text, std::size_t size)
{
    return std::string(text, size);
}

TEST(InputStart, WorkbooksAreToldByTheirSignature)
{
    const struct {
        const char* name;
        std::string start;
        bool workbook;
    } cases[] = {
        {"zip (xlsx, ods)", bytes("PK\x03\x04\x14\x00\x06\x00", 8), true},
        {"zip signature alone", bytes("PK\x03\x04", 4), true},
        {"three bytes of it", bytes("PK\x03", 3), false},
        {"OLE (xls, encrypted)", bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), true},
        {"seven bytes of OLE", bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A", 7), false},
        {"OLE with its last byte wrong", bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE0", 8), false},
        {"a CNP", "1800101221144\n", false},
        {"PK as text", "PK,CNP\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::startsAsWorkbook(c.start), c.workbook) << c.name;
}

// "18" in UTF-16, each pair an ASCII byte and a NUL on the side of the
// byte order.
TEST(InputStart, MisreadingsOfTheFirstBlock)
{
    using cli::Misreading;
    const struct {
        const char* name;
        std::string start;
        Misreading misreading;
    } cases[] = {
        {"UTF-16LE digits", bytes("1\0" "8\0" "0\0" "0\0", 8), Misreading::utf16LittleEndian},
        {"UTF-16BE digits", bytes("\0" "1\0" "8\0" "0\0" "0", 8), Misreading::utf16BigEndian},
        {"two pairs are enough", bytes("1\0" "8\0", 4), Misreading::utf16LittleEndian},
        {"one pair is not", bytes("1\0", 2), Misreading::none},
        {"NULs in half of the pairs are not", bytes("1\0" "80" "0\0" "01", 8), Misreading::none},
        {"NULs in more than half are", bytes("1\0" "80" "0\0" "0\0", 8), Misreading::utf16LittleEndian},
        {"NULs alone", std::string(8, '\0'), Misreading::none},
        {"CR line ends", "1800101221144\r5000229400019\r", Misreading::carriageReturnLineEnds},
        {"CRLF line ends", "1800101221144\r\n5000229400019\r\n", Misreading::none},
        {"a CR at the very end", "1800101221144\r", Misreading::none},
        {"a CR and then an LF later", "18001\r01221144\n", Misreading::none},
        {"plain lines", "1800101221144\n", Misreading::none},
        {"empty", "", Misreading::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::misreadingOf(c.start), c.misreading) << c.name;
}

// Only the first KiB is looked at: UTF-16 that starts after it is not seen.
TEST(InputStart, UnmarkedUtf16IsLookedForInTheFirstKiB)
{
    std::string utf16;
    for (int i = 0; i < 600; ++i)
        utf16 += bytes("7\0", 2);
    EXPECT_EQ(cli::unmarkedUtf16OrderOf(utf16), cli::Utf16Order::littleEndian);
    EXPECT_EQ(cli::unmarkedUtf16OrderOf(std::string(1024, '7') + utf16), std::nullopt);
}

// Inputs read as something they are not get one hint on standard error
// with what to do, and are read all the same: UTF-16 without a byte-order
// mark as bytes, lines that end with a CR alone as one line.
TEST(InputStart, InputsReadAsSomethingTheyAreNotGetOneHint)
{
    const std::string utf16Hint =
        "this looks like UTF-16 without a byte-order mark, read here as bytes; convert it to UTF-8 first: iconv -f ";
    const std::string crHint =
        "its lines end with a CR alone (as in old Mac files), which ends no line here, so it is read as one line; "
        "convert its line ends first: tr '\\r' '\\n'\n";
    const std::string littleEndian("1\0" "8\0" "0\0" "0\0" "1\0" "0\0" "1\0" "2\0" "2\0" "1\0" "1\0" "4\0" "4\0" "\n\0",
                                   28);
    std::string bigEndian = littleEndian;
    for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2)
        std::swap(bigEndian[i], bigEndian[i + 1]);
    // Read as bytes, two lines of UTF-16 are three: the NUL after each LF
    // starts the next.
    const std::string twoLines = littleEndian + littleEndian;
    const std::string littleFile = writeFile("unmarked-utf16le.txt", twoLines);
    const std::string crFile = writeFile("mac.csv", "id;CNP\r1;1800101221144\r2;5000229400019\r");
    // Text output writes a NUL as \x00.
    const auto readAsBytes = [](const std::string& text) {
        std::string shown;
        for (const char c : text)
            shown += c == '\0' ? std::string("\\x00") : std::string(1, c);
        return shown + "\tinvalid\texpected 13 characters, got " + std::to_string(text.size()) + "\n";
    };
    const ::CommandCase cases[] = {
        {"UTF-16LE without a mark", {"validate", littleFile}, "",
         readAsBytes(twoLines.substr(0, 26)) + readAsBytes(twoLines.substr(27, 27)) +
             readAsBytes(twoLines.substr(55)),
         "cnp: " + littleFile + ": " + utf16Hint + "UTF-16LE -t UTF-8\n", 1},
        {"UTF-16BE without a mark, a column", {"validate", "--column", "1", "--no-header", "--quiet"}, bigEndian, "",
         "cnp: standard input: " + utf16Hint + "UTF-16BE -t UTF-8\n", 1},
        {"CR line ends", {"validate", "--column", "CNP", crFile}, "", "",
         "cnp: " + crFile + ": " + crHint, 2},
        {"CR line ends, line mode", {"validate", "--quiet"}, "1800101221144\r5000229400019\r", "",
         "cnp: standard input: " + crHint, 1},
        // No hint for what is read right.
        {"UTF-16 with its mark", {"validate"}, "\xFF\xFE" + littleEndian, "1800101221144\tvalid\n", "", 0},
        {"CRLF line ends", {"validate"}, "1800101221144\r\n5000229400019\r\n",
         "1800101221144\tvalid\n5000229400019\tvalid\n", "", 0},
        {"a CR at the end of a one-line input", {"validate", "--quiet"}, "1800101221144\r", "", "", 1},
        {"a CR inside a line that ends with LF", {"validate", "--quiet"}, "18001\r01221144\n", "", "", 1},
        {"NUL bytes alone", {"validate", "--quiet"}, std::string(64, '\0'), "", "", 1},
        {"one NUL among digits", {"validate", "--quiet"}, std::string("18001\0" "1221144\n", 14), "", "", 1},
        {"Windows-1250", {"validate", "--column", "CNP", "--quiet", fixture("excel-ro-windows1250.csv")}, "", "", "",
         1},
    };
    for (const ::CommandCase& c : cases)
        expectRun(c);
}

}  // namespace
