// What the first bytes of an input show it to be.
#include <gtest/gtest.h>

#include <string>

#include "input_start.h"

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

}  // namespace
