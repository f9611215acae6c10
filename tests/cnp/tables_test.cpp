/*
 * Checks the library's fixed tables and small helpers against values written out by hand: county
 * names and plate abbreviations by code, month names by number, the control digit of twelve
 * digits, Gregorian month lengths and the first digit written for a sex and year. Each test runs a
 * list of cases in a loop and streams the failing input into the message.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <cnp/tables.h>

namespace {

TEST(CountyTable, CodesWithoutCounty)
{
    // Codes 49, 50 and 53 sit beside the named 51 and 52 yet have no county; 0, 99 and -1 lie
    // outside every code.
    for (int code : {0, 49, 50, 53, 69, 71, 79, 84, 99, -1})
        EXPECT_FALSE(cnp::countyName(code).has_value()) << code;
    EXPECT_EQ(cnp::countyName(51), "Calarasi");
    EXPECT_EQ(cnp::countyName(52), "Giurgiu");
    EXPECT_EQ(cnp::countyName(1), "Alba");
}

TEST(MonthNames, IndexedByMonthNumber)
{
    // Slot 0 is empty so that a month number from 1 to 12 indexes its name directly.
    EXPECT_STREQ(cnp::monthNames[0], "");
    EXPECT_STREQ(cnp::monthNames[1], "Ianuarie");
    EXPECT_STREQ(cnp::monthNames[3], "Martie");
    EXPECT_STREQ(cnp::monthNames[8], "August");
    EXPECT_STREQ(cnp::monthNames[12], "Decembrie");
}

TEST(ControlDigit, WorkedExamples)
{
    struct Case {
        const char* text;
        int digit;
    };
    // Each of the twelve digits is multiplied by its weight from 279146358279, summed, and taken
    // modulo 11: "090000000000" gives 9 * 7 = 63, remainder 8.
    const Case cases[] = {
        {"000000000000", 0},   // sum 0
        {"500000000000", 1},   // sum 10, remainder 10 counts as 1
        {"090000000000", 8},   // sum 63
        {"180010122114", 4},   // sum 136
        {"292070827001", 3},   // sum 212
        {"350031512045", 3},   // sum 168
        {"450031512045", 5},   // sum 170
        {"350031512009", 0},   // sum 176
        {"0000000000A0", 9},   // 'A' counts 17 * 7 = 119
        // A byte of 128 or more counts as a signed value: 0xC3 is -61,
        // (-61 - 48) * 9 = -981, and the remainder keeps the sign.
        {"00000000000\xC3", -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cnp::controlDigit(c.text), c.digit) << c.text;
}

TEST(ControlDigit, WrongLengthGivesNoDigit)
{
    // Only exactly twelve characters give a digit; eleven, thirteen and none give nothing.
    EXPECT_FALSE(cnp::controlDigit("00000000000").has_value());
    EXPECT_FALSE(cnp::controlDigit("0000000000000").has_value());
    EXPECT_FALSE(cnp::controlDigit("").has_value());
}

TEST(Calendar, GregorianMonthLengths)
{
    struct Case {
        int month, year, days;
    };
    // 1900, 1800 and 2100 are divisible by 100 but not by 400, so February has 28 days, while 2000
    // keeps 29; months 0 and 13 give 0 days.
    const Case cases[] = {
        {1, 1992, 31}, {4, 1992, 30}, {2, 1992, 29}, {2, 1991, 28},
        {2, 2000, 29}, {2, 1900, 28}, {2, 1800, 28}, {2, 2100, 28},
        {12, 2012, 31}, {11, 2012, 30}, {0, 2000, 0}, {13, 2000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cnp::daysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(Century, FirstDigitWrittenForSexAndYear)
{
    // Odd digits are men and even digits women: 3 and 4 for the 1800s, 1 and 2 for the 1900s, 5
    // and 6 for the 2000s.
    EXPECT_EQ(cnp::firstDigitFor(cnp::Sex::male, 1850), 3);
    EXPECT_EQ(cnp::firstDigitFor(cnp::Sex::female, 1899), 4);
    EXPECT_EQ(cnp::firstDigitFor(cnp::Sex::male, 1900), 1);
    EXPECT_EQ(cnp::firstDigitFor(cnp::Sex::female, 1999), 2);
    EXPECT_EQ(cnp::firstDigitFor(cnp::Sex::male, 2000), 5);
    EXPECT_EQ(cnp::firstDigitFor(cnp::Sex::female, 2005), 6);
}

// The plates' letters, written down by hand from the list of Romanian
// counties, by county code.
TEST(CountyAbbreviations, AsOnCarPlates)
{
    struct Case {
        int code;
        const char* abbreviation;
    } const cases[] = {
        {1, "AB"},  {2, "AR"},  {3, "AG"},  {4, "BC"},  {5, "BH"},  {6, "BN"},  {7, "BT"},
        {8, "BV"},  {9, "BR"},  {10, "BZ"}, {11, "CS"}, {12, "CJ"}, {13, "CT"}, {14, "CV"},
        {15, "DB"}, {16, "DJ"}, {17, "GL"}, {18, "GJ"}, {19, "HR"}, {20, "HD"}, {21, "IL"},
        {22, "IS"}, {23, "IF"}, {24, "MM"}, {25, "MH"}, {26, "MS"}, {27, "NT"}, {28, "OT"},
        {29, "PH"}, {30, "SM"}, {31, "SJ"}, {32, "SB"}, {33, "SV"}, {34, "TR"}, {35, "TM"},
        {36, "TL"}, {37, "VS"}, {38, "VL"}, {39, "VN"}, {40, "B"},  {41, "B"},  {46, "B"},
        {51, "CL"}, {52, "GR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cnp::countyAbbreviation(c.code), c.abbreviation) << c.code;
    // Codes 47 and 48 have no plate letters, like the gaps around 51 and 52 and the values outside
    // every code.
    for (int code : {0, 47, 48, 49, 50, 53, 70, 80, 99, -1})
        EXPECT_FALSE(cnp::countyAbbreviation(code).has_value()) << code;
}

// One abbreviation a county, Bucharest's seven codes sharing one: 42 in all.
TEST(CountyAbbreviations, OnlyBucharestSharesOne)
{
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < cnp::countyTable.size(); ++i) {
        // countyAbbreviations is read at the same index as countyTable, so the two lists must keep
        // the same order and length.
        const std::string abbreviation = cnp::countyAbbreviations[i];
        EXPECT_EQ(abbreviation == "B", cnp::countyTable[i].code >= 40 && cnp::countyTable[i].code <= 46)
            << cnp::countyTable[i].name;
        distinct.insert(abbreviation);
    }
    EXPECT_EQ(distinct.size(), 42u);
}

}  // namespace
