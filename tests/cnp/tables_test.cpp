#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables.h"

namespace {

TEST(CountyTable, WalkingTheMapGivesNamesInByteOrder)
{
    const std::vector<std::string> expected = {
        "Alba", "Arad", "Arges", "Bacau", "Bihor", "Bistrita-Nasaud", "Botosani",
        "Braila", "Brasov", "Bucuresti", "Bucuresti-1", "Bucuresti-2",
        "Bucuresti-3", "Bucuresti-4", "Bucuresti-5", "Bucuresti-6", "Buzau",
        "Calarasi", "Caras-Severin", "Cluj", "Constanta", "Covasna", "Dambovita",
        "Dolj", "Galati", "Giurgiu", "Gorj", "Harghita", "Hunedoara", "Ialomita",
        "Iasi", "Ilfov", "Maramures", "Mehedinti", "Mures", "Neamt", "Olt",
        "Prahova", "Salaj", "Satu Mare", "Sibiu", "Suceava", "Teleorman", "Timis",
        "Tulcea", "Valcea", "Vaslui", "Vrancea"};
    std::vector<std::string> walked;
    for (const auto& entry : cnp::makeCountyCodes())
        walked.push_back(entry.first);
    EXPECT_EQ(walked, expected);
}

TEST(CountyTable, CodesOfSelectedCounties)
{
    const auto codes = cnp::makeCountyCodes();
    const std::vector<std::pair<std::string, int>> cases = {
        {"Alba", 1},         {"Brasov", 8},       {"Braila", 9},
        {"Satu Mare", 30},   {"Salaj", 31},       {"Vaslui", 37},
        {"Valcea", 38},      {"Bucuresti", 40},   {"Bucuresti-6", 46},
        {"Calarasi", 51},    {"Giurgiu", 52},     {"Neamt", 27},
    };
    EXPECT_EQ(codes.size(), 48u);
    for (const auto& [name, code] : cases)
        EXPECT_EQ(codes.at(name), code) << name;
}

TEST(CountyTable, CodesWithoutCounty)
{
    for (int code : {0, 49, 50, 53, 69, 71, 79, 84, 99, -1})
        EXPECT_EQ(cnp::countyName(code), nullptr) << code;
    EXPECT_STREQ(cnp::countyName(51), "Calarasi");
    EXPECT_STREQ(cnp::countyName(52), "Giurgiu");
    EXPECT_STREQ(cnp::countyName(1), "Alba");
}

TEST(MonthNames, IndexedByMonthNumber)
{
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

TEST(ControlDigit, WrongLengthGivesMinusOne)
{
    EXPECT_EQ(cnp::controlDigit("00000000000"), -1);
    EXPECT_EQ(cnp::controlDigit("0000000000000"), -1);
    EXPECT_EQ(cnp::controlDigit(""), -1);
}

TEST(Calendar, GregorianMonthLengths)
{
    struct Case {
        int month, year, days;
    };
    const Case cases[] = {
        {1, 1992, 31}, {4, 1992, 30}, {2, 1992, 29}, {2, 1991, 28},
        {2, 2000, 29}, {2, 1900, 28}, {2, 1800, 28}, {2, 2100, 28},
        {12, 2012, 31}, {11, 2012, 30}, {0, 2000, 0}, {13, 2000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cnp::daysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(Century, FirstDigitTable)
{
    struct Case {
        int digit, century;
    };
    // 0, 7, 8 and 9 carry no century (0); their dates are judged against
    // the 2000s, which hold every day of the 1900s.
    const Case cases[] = {{0, 0}, {1, 1900}, {2, 1900}, {3, 1800}, {4, 1800},
                          {5, 2000}, {6, 2000}, {7, 0}, {8, 0}, {9, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(cnp::centuryOf(c.digit), c.century) << c.digit;
    const Case ruleCases[] = {{1, 1900}, {2, 1900}, {3, 1800}, {4, 1800}, {5, 2000},
                              {6, 2000}, {7, 2000}, {8, 2000}, {9, 2000}};
    for (const Case& c : ruleCases)
        EXPECT_EQ(cnp::ruleCenturyOf(c.digit), c.century) << c.digit;
}

TEST(Century, FirstDigitWrittenForSexAndYear)
{
    EXPECT_EQ(cnp::firstDigitFor(true, 1850), 3);
    EXPECT_EQ(cnp::firstDigitFor(false, 1899), 4);
    EXPECT_EQ(cnp::firstDigitFor(true, 1900), 1);
    EXPECT_EQ(cnp::firstDigitFor(false, 1999), 2);
    EXPECT_EQ(cnp::firstDigitFor(true, 2000), 5);
    EXPECT_EQ(cnp::firstDigitFor(false, 2005), 6);
}

}  // namespace
