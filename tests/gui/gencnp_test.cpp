/*
 * Checks the CNP generator and its helpers intToString and randomInRange. Most cases build a
 * genCNP, set some fields and read back getCNP(), comparing the whole text or a fixed slice of it:
 * sex and century at 0, year at 1, month at 3, day at 5, county at 7, the three-digit registry
 * number at 9 and the control digit at 12. Random draws are judged by the cnp library's own check
 * and county table, and are reseeded with srandom so that a run repeats.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "gencnp.h"
#include <cnp/tables.h>
#include <cnp/validity.h>

namespace {

// The worked example: a man born on 15 March 1850 in Cluj, registry number 45.
genCNP clujExample()
{
    // Every setter here gets a value it accepts, so no field of the result comes from the
    // constructor.
    genCNP generator;
    generator.setSex(genCNP::male);
    generator.setYear(1850);
    generator.setMonth(3);
    generator.setDay(15);
    generator.setCounty("Cluj");
    generator.setRegistryNumber(45);
    return generator;
}

TEST(GenCNP, StartsFromTheConstructorValues)
{
    // A woman born on 8 July 1992 in Neamt (27), number 123; the twelve
    // digits 292070827123 weigh 246, remainder 4.
    EXPECT_EQ(genCNP().getCNP(), "2920708271234");
}

TEST(GenCNP, WorkedExamples)
{
    // The twelve digits 350031512045 weigh 168, remainder 3, the last digit; with the female first
    // digit 4 they weigh 170, remainder 5.
    genCNP generator = clujExample();
    EXPECT_EQ(generator.getCNP(), "3500315120453");
    generator.setSex(genCNP::female);
    EXPECT_EQ(generator.getCNP(), "4500315120455");

    // Reset, since the generator now holds the female sex. Without the registry number the first
    // nine digits weigh 95; 004 adds 36 for 131, remainder 10, written as 1, and 009 adds 81 for
    // 176, remainder 0.
    generator = clujExample();
    generator.setRegistryNumber(4);  // remainder 10 gives 1
    EXPECT_EQ(generator.getCNP(), "3500315120041");
    generator.setRegistryNumber(9);  // remainder 0
    EXPECT_EQ(generator.getCNP(), "3500315120090");
}

TEST(GenCNP, FirstDigitFollowsSexAndCentury)
{
    struct Case {
        int sex, year;
        std::string prefix;
    };
    // The first digit is 3 or 4 for the 1800s, 1 or 2 for the 1900s and 5 or 6 for the 2000s, odd
    // for men; the next two digits are the year within its century, so a woman of 2005 starts with
    // 605.
    const Case cases[] = {
        {genCNP::male, 1850, "350"},   {genCNP::female, 1899, "499"},
        {genCNP::male, 1900, "100"},   {genCNP::female, 1999, "299"},
        {genCNP::male, 2000, "500"},   {genCNP::female, 2005, "605"},
        {genCNP::male, 2099, "599"},   {genCNP::female, 2024, "624"},
    };
    for (const Case& c : cases) {
        genCNP generator;
        generator.setSex(c.sex);
        generator.setYear(c.year);
        const std::string text = generator.getCNP();
        EXPECT_EQ(text.substr(0, 3), c.prefix) << c.year;
        EXPECT_TRUE(cnp::isValid(text)) << text;
    }
}

// Each setter keeps the value held before when the new one is refused; the
// stored value shows in the CNP at the given position.
TEST(GenCNP, SettersKeepOnlyValuesInRange)
{
    struct Case {
        const char* what;
        void (*set)(genCNP&);
        std::size_t position, width;
        std::string field;
    };
    // Accepted here: years 1800 to 2099, months 1 to 12, days within the stored month (July by
    // default, hence 31), registry numbers 1 to 999 written with leading zeros, and county names
    // matched exactly, so lowercase, empty, unknown or trailing-blank names are refused. A refused
    // value leaves the constructor's 92, 07, 08, 27 or 123; of the sex values tried, only 100 is
    // taken, turning the first digit from 2 to 1.
    const Case cases[] = {
        {"year 1799", [](genCNP& g) { g.setYear(1799); }, 1, 2, "92"},
        {"year 1800", [](genCNP& g) { g.setYear(1800); }, 1, 2, "00"},
        {"year 2012", [](genCNP& g) { g.setYear(2012); }, 1, 2, "12"},
        {"year 2013", [](genCNP& g) { g.setYear(2013); }, 1, 2, "13"},
        {"year 2099", [](genCNP& g) { g.setYear(2099); }, 1, 2, "99"},
        {"year 2100", [](genCNP& g) { g.setYear(2100); }, 1, 2, "92"},
        {"month 0", [](genCNP& g) { g.setMonth(0); }, 3, 2, "07"},
        {"month 13", [](genCNP& g) { g.setMonth(13); }, 3, 2, "07"},
        {"month 12", [](genCNP& g) { g.setMonth(12); }, 3, 2, "12"},
        {"day 0", [](genCNP& g) { g.setDay(0); }, 5, 2, "08"},
        {"day -3", [](genCNP& g) { g.setDay(-3); }, 5, 2, "08"},
        {"day 32", [](genCNP& g) { g.setDay(32); }, 5, 2, "08"},
        {"day 31 of July", [](genCNP& g) { g.setDay(31); }, 5, 2, "31"},
        {"sex 0", [](genCNP& g) { g.setSex(0); }, 0, 1, "2"},
        {"sex 1", [](genCNP& g) { g.setSex(1); }, 0, 1, "2"},
        {"sex 102", [](genCNP& g) { g.setSex(102); }, 0, 1, "2"},
        {"sex 100", [](genCNP& g) { g.setSex(100); }, 0, 1, "1"},
        {"county Bucuresti-6", [](genCNP& g) { g.setCounty("Bucuresti-6"); }, 7, 2, "46"},
        {"county Alba", [](genCNP& g) { g.setCounty("Alba"); }, 7, 2, "01"},
        {"county Giurgiu", [](genCNP& g) { g.setCounty("Giurgiu"); }, 7, 2, "52"},
        {"county alba", [](genCNP& g) { g.setCounty("alba"); }, 7, 2, "27"},
        {"county empty", [](genCNP& g) { g.setCounty(""); }, 7, 2, "27"},
        {"county Atlantis", [](genCNP& g) { g.setCounty("Atlantis"); }, 7, 2, "27"},
        {"county Alba with a blank", [](genCNP& g) { g.setCounty("Alba "); }, 7, 2, "27"},
        {"number 7", [](genCNP& g) { g.setRegistryNumber(7); }, 9, 3, "007"},
        {"number 45", [](genCNP& g) { g.setRegistryNumber(45); }, 9, 3, "045"},
        {"number 999", [](genCNP& g) { g.setRegistryNumber(999); }, 9, 3, "999"},
        {"number 0", [](genCNP& g) { g.setRegistryNumber(0); }, 9, 3, "123"},
        {"number 1000", [](genCNP& g) { g.setRegistryNumber(1000); }, 9, 3, "123"},
        {"number INT_MIN", [](genCNP& g) { g.setRegistryNumber(INT_MIN); }, 9, 3, "123"},
    };
    for (const Case& c : cases) {
        genCNP generator;
        // A fresh generator for each case, so a refused value can only leave the constructor's
        // field, never one from an earlier case.
        c.set(generator);
        EXPECT_EQ(generator.getCNP().substr(c.position, c.width), c.field) << c.what;
    }
}

TEST(GenCNP, DayIsJudgedAgainstTheStoredYearAndMonth)
{
    struct Case {
        int year, month, day;
        std::string storedDay;
    };
    // 29 February is kept only in a leap year: 2000 and 1904 take it, while 1900, 1800 and 1901 do
    // not. 31 April is refused and 30 April kept.
    const Case cases[] = {
        {2000, 2, 29, "29"},  // divisible by 400
        {1904, 2, 29, "29"},
        {1900, 2, 29, "08"},  // a century not divisible by 400
        {1800, 2, 29, "08"},
        {1901, 2, 29, "08"},
        {1992, 4, 31, "08"},
        {1992, 4, 30, "30"},
    };
    for (const Case& c : cases) {
        genCNP generator;
        generator.setYear(c.year);
        generator.setMonth(c.month);
        generator.setDay(c.day);
        EXPECT_EQ(generator.getCNP().substr(5, 2), c.storedDay)
            << c.day << "/" << c.month << "/" << c.year;
    }
}

TEST(GenCNP, DayIsNotJudgedAgainWhenTheMonthChanges)
{
    genCNP generator;
    // Day 31 passes while the month is January; the later switch to April keeps it, so getCNP()
    // writes 31 April.
    generator.setMonth(1);
    generator.setDay(31);
    generator.setMonth(4);
    EXPECT_EQ(generator.getCNP().substr(3, 4), "0431");
}

TEST(GenCNP, ComputeControlDigitNeedsTwelveCharacters)
{
    genCNP generator;
    // Only the twelve digits before the control digit are taken; 11 or 13 characters give -1.
    EXPECT_EQ(generator.computeControlDigit("350031512045"), 3);
    EXPECT_EQ(generator.computeControlDigit("35003151204"), -1);
    EXPECT_EQ(generator.computeControlDigit("3500315120453"), -1);
}

TEST(IntToString, WritesAsAStreamDoes)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"}, {7, "7"}, {45, "45"}, {1992, "1992"}, {-12, "-12"},
        {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(intToString(n), text);
}

TEST(RandomInRange, StaysInsideAndReachesBothEnds)
{
    srandom(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = randomInRange(3, 8);
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 8);
        seen.insert(n);
    }
    // Both bounds of randomInRange are inclusive, so 3 to 8 has six values, and 5 to 5 can only
    // give 5.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(randomInRange(5, 5), 5);
}

TEST(RandomCNP, SameSeedSameCNPs)
{
    const genCNP generator;
    // Each call reseeds before its twenty draws, so equal seeds must give equal lists and a
    // different seed must change at least one draw.
    auto draw = [&generator](unsigned seed) {
        srandom(seed);
        std::vector<std::string> drawn;
        for (int i = 0; i < 20; ++i)
            drawn.push_back(generator.getRandomCNP());
        return drawn;
    };
    EXPECT_EQ(draw(12345), draw(12345));
    EXPECT_NE(draw(12345), draw(54321));
}

TEST(RandomCNP, EveryDrawIsAValidCNPOfTheTable)
{
    genCNP generator = clujExample();
    srandom(2026);
    std::set<int> counties;
    std::set<char> firstDigits;
    // Across 50000 draws, all 48 county codes and all six first digits must appear, years must
    // stay within 1800 to 2012, and no registry number may be 000.
    for (int i = 0; i < 50000; ++i) {
        const std::string text = generator.getRandomCNP();
        const cnp::Check check = cnp::check(text);
        ASSERT_TRUE(check.valid()) << text;  // digits, real date, control digit
        ASSERT_TRUE(check.year.has_value()) << text;
        ASSERT_GE(*check.year, 1800) << text;
        ASSERT_LE(*check.year, 2012) << text;
        const int county = std::stoi(text.substr(7, 2));
        ASSERT_TRUE(cnp::inCountyTable(county)) << text;
        ASSERT_NE(text.substr(9, 3), "000") << text;
        counties.insert(county);
        firstDigits.insert(text[0]);
    }
    EXPECT_EQ(counties.size(), 48u);
    EXPECT_EQ(firstDigits, (std::set<char>{'1', '2', '3', '4', '5', '6'}));
    EXPECT_EQ(generator.getCNP(), "3500315120453");  // stored values untouched
}

}  // namespace
