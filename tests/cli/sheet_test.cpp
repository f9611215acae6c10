// The texts of a workbook's cells (sheet.h): numbers read from their decimal
// text, dates from their serial numbers, cell references, number formats
// and Excel's escapes. Expected values are worked by hand; the serials of
// dates are those Excel and LibreOffice show for them (45366 is the
// 15th of March 2024 in both).
#include <gtest/gtest.h>

#include <string>

#include "sheet.h"

namespace {

TEST(SheetCells, NumbersAreReadFromTheirDecimalText)
{
    const struct {
        const char* stored;
        const char* text;
    } cases[] = {
        {"1800101221144", "1800101221144"},        // a CNP stored as a number
        {"1.800101221144E+12", "1800101221144"},   // the same in exponent form
        {"1.800101221144e12", "1800101221144"},
        {"18001012211.44E2", "1800101221144"},
        {"1800101221144.0", "1800101221144"},
        {"1800101221144.000", "1800101221144"},
        {"1.8E+12", "1800000000000"},              // whole: the digits it stands for
        {"1800101221144.5", "1800101221144.5"},    // not whole: as written
        {"0.5", "0.5"},
        {"123", "123"},
        {"0", "0"},
        {"-0", "0"},
        {"0.0", "0"},
        {"-1800101221144", "-1800101221144"},
        {"007", "7"},
        {"1E+29", "100000000000000000000000000000"},
        {"1E+30", "1E+30"},                        // past the 30 digits kept: as written
        {"1.5E-3", "1.5E-3"},
        {"2.5E+0", "2.5E+0"},
        {" 42 ", "42"},
        {"NaN", "NaN"},
        {"", ""},
        {"1e", "1e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::numberText(c.stored), c.text) << c.stored;
}

TEST(SheetCells, ThirteenDigitsOnly)
{
    EXPECT_TRUE(cli::thirteenDigits("1800101221144"));
    EXPECT_FALSE(cli::thirteenDigits("180010122114"));
    EXPECT_FALSE(cli::thirteenDigits("18001012211445"));
    EXPECT_FALSE(cli::thirteenDigits("-180010122114"));
    EXPECT_FALSE(cli::thirteenDigits(""));
}

TEST(SheetCells, DatesOfSerials)
{
    const struct {
        double serial;
        const char* iso;
    } cases[] = {
        {45366, "2024-03-15"},
        {45366.4375, "2024-03-15 10:30:00"},
        {1, "1900-01-01"},
        {59, "1900-02-28"},
        {60, "1900-02-29"},  // Excel's day that never was
        {61, "1900-03-01"},
        {29221, "1980-01-01"},
        {36526, "2000-01-01"},
        {2958465, "9999-12-31"},
        {2958466, ""},
        {-1, ""},
        {0.5, "12:00:00"},
        {0, "00:00:00"},
        {0.999999999, "1900-01-01"},  // rounds to the next midnight
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::isoOfSerial(c.serial), c.iso) << c.serial;
}

TEST(SheetCells, SerialsOfIsoDates)
{
    EXPECT_EQ(cli::serialOfIso("2024-03-15"), 45366);
    EXPECT_DOUBLE_EQ(*cli::serialOfIso("2024-03-15T10:30:00"), 45366.4375);
    EXPECT_DOUBLE_EQ(*cli::serialOfIso("2024-03-15T10:30:00.5"), 45366.4375 + 0.5 / 86400);
    EXPECT_EQ(cli::serialOfIso("1900-01-01"), 1);
    EXPECT_EQ(cli::serialOfIso("1900-03-01"), 61);
    EXPECT_EQ(cli::serialOfIso("1980-01-01"), 29221);
    for (const char* text : {"2024-3-15", "2024-13-01", "15.03.2024", "1899-12-31", "2024-03-15 10:30", ""})
        EXPECT_FALSE(cli::serialOfIso(text)) << text;
    EXPECT_DOUBLE_EQ(*cli::dayFractionOfDuration("PT12H30M00S"), 0.5 + 30.0 / 1440);
    EXPECT_DOUBLE_EQ(*cli::dayFractionOfDuration("PT36H00M00S"), 1.5);
    EXPECT_DOUBLE_EQ(*cli::dayFractionOfDuration("PT00H00M01.5S"), 1.5 / 86400);
    for (const char* text : {"12:30", "P1D", "PT12H30", "PTH"})
        EXPECT_FALSE(cli::dayFractionOfDuration(text)) << text;
}

TEST(SheetCells, CellReferences)
{
    EXPECT_EQ(cli::columnOfReference("A1"), 0u);
    EXPECT_EQ(cli::columnOfReference("Z9"), 25u);
    EXPECT_EQ(cli::columnOfReference("AA10"), 26u);
    EXPECT_EQ(cli::columnOfReference("XFD1048576"), 16383u);
    EXPECT_FALSE(cli::columnOfReference("XFE1"));  // one past the last column
    EXPECT_FALSE(cli::columnOfReference("1"));
    EXPECT_FALSE(cli::columnOfReference("a1"));
    EXPECT_EQ(cli::cellName(0, 1), "A1");
    EXPECT_EQ(cli::cellName(25, 7), "Z7");
    EXPECT_EQ(cli::cellName(26, 7), "AA7");
    EXPECT_EQ(cli::cellName(16383, 1048576), "XFD1048576");
}

TEST(SheetCells, DateFormats)
{
    const struct {
        cli::NumberFormat format;
        bool date;
    } cases[] = {
        {{0, ""}, false},    // General
        {{1, ""}, false},    // 0
        {{14, ""}, true},    // the short date
        {{22, ""}, true},
        {{23, ""}, false},
        {{45, ""}, true},    // mm:ss
        {{47, ""}, true},
        {{49, ""}, false},   // @, text
        {{0, "yyyy\\-mm\\-dd"}, true},
        {{0, "dd.mm.yyyy"}, true},
        {{0, "[h]:mm:ss"}, true},
        {{0, "[$-418]d mmmm yyyy"}, true},
        {{0, "General"}, false},
        {{0, "0"}, false},
        {{0, "#,##0.00 \"lei\""}, false},
        {{0, "[Red]0.00"}, false},
        {{0, "0.00\\d"}, false},  // an escaped letter is text
        {{0, "0.00E+00"}, false},
        {{0, "@"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::isDateFormat(c.format), c.date) << c.format.builtin << " " << c.format.code;
}

TEST(SheetCells, ExcelEscapes)
{
    const struct {
        const char* stored;
        const char* text;
    } cases[] = {
        {"a_x000D_b", "a\rb"},
        {"_x0009_1800101221144", "\t1800101221144"},
        {"_x005F_x000D_", "_x000D_"},  // an escaped underscore keeps what follows
        {"_x00e9_", "\xC3\xA9"},
        {"_xD800_", "\xEF\xBF\xBD"},   // a lone surrogate is no character
        {"_x00G0_", "_x00G0_"},
        {"_x000D", "_x000D"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        std::string text = std::string("kept") + c.stored;
        cli::decodeExcelEscapes(text, 4);
        EXPECT_EQ(text, std::string("kept") + c.text) << c.stored;
    }
}

}  // namespace
