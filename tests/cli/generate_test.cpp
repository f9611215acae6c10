#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "gencnp.h"
#include "generate.h"
#include "validity.h"

namespace {

std::string nextCNP(cli::Generator& generator)
{
    std::string text(13, ' ');
    generator.next(text.data());
    return text;
}

TEST(Generate, DaysCountFrom1970)
{
    EXPECT_EQ(cli::daysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(cli::daysFromCivil(2000, 1, 1), 10957);
    // 170 years back, 41 leap days among them (1900 is none).
    EXPECT_EQ(cli::daysFromCivil(1800, 1, 1), -62091);
    // 130 years on, 32 leap days; 2100-01-01 is day 47482.
    EXPECT_EQ(cli::daysFromCivil(2099, 12, 31), 47481);
    int year = 0, month = 0, day = 0;
    cli::civilFromDays(cli::daysFromCivil(2000, 2, 29), year, month, day);
    EXPECT_EQ(year * 10000 + month * 100 + day, 20000229);
    cli::civilFromDays(cli::daysFromCivil(1900, 2, 28) + 1, year, month, day);
    EXPECT_EQ(year * 10000 + month * 100 + day, 19000301);
}

struct ConstraintCase {
    std::string (*parse)(std::string_view, cli::Constraints&);
    std::string text;
    std::string error;  // empty: accepted
};

TEST(Generate, ConstraintsAreCheckedWithMessagesThatNameTheValue)
{
    const ConstraintCase cases[] = {
        {cli::parseSex, "m", ""},
        {cli::parseSex, "f", ""},
        {cli::parseSex, "x", "--sex x: expected m (male) or f (female)"},
        {cli::parseBorn, "1975-04-30", ""},
        {cli::parseBorn, "1800-01-01..2099-12-31", ""},
        {cli::parseBorn, "1990", ""},
        {cli::parseBorn, "1990..1999", ""},
        {cli::parseBorn, "2000-02-29", ""},
        {cli::parseBorn, "2100-01-01", "--born 2100-01-01: a CNP encodes birth years 1800 to 2099"},
        {cli::parseBorn, "1799-12-31..1980-01-01",
         "--born 1799-12-31..1980-01-01: a CNP encodes birth years 1800 to 2099"},
        {cli::parseBorn, "1975-04-31", "--born 1975-04-31: 1975-04-31 does not exist"},
        {cli::parseBorn, "1900-02-29", "--born 1900-02-29: 1900-02-29 does not exist"},
        {cli::parseBorn, "1990..1980", "--born 1990..1980: the range ends before it starts"},
        {cli::parseBorn, "yesterday",
         "--born yesterday: expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO"},
        {cli::parseBorn, "1975-4-3",
         "--born 1975-4-3: expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO"},
        {cli::parseBorn, "", "--born : expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO"},
        {cli::parseCounty, "Cluj", ""},
        {cli::parseCounty, "bucuresti-6", ""},
        {cli::parseCounty, "52", ""},
        {cli::parseCounty, "Atlantis", "--county Atlantis: no such county (`cnp counties` lists the names and codes)"},
        {cli::parseCounty, "47", "--county 47: no such county code (1 to 46, 51 or 52)"},
        {cli::parseCounty, "0", "--county 0: no such county code (1 to 46, 51 or 52)"},
        {cli::parseRegistryNumber, "1", ""},
        {cli::parseRegistryNumber, "999", ""},
        {cli::parseRegistryNumber, "0", "--registry 0: a registry number is 1 to 999"},
        {cli::parseRegistryNumber, "1000", "--registry 1000: a registry number is 1 to 999"},
        {cli::parseRegistryNumber, "-5", "--registry -5: a registry number is 1 to 999"},
        {cli::parseRegistryNumber, "7x", "--registry 7x: a registry number is 1 to 999"},
    };
    for (const ConstraintCase& c : cases) {
        cli::Constraints constraints;
        EXPECT_EQ(c.parse(c.text, constraints), c.error) << c.text;
    }
}

TEST(Generate, CountyByNameOrCodeGivesTheTableCode)
{
    cli::Constraints constraints;
    cli::parseCounty("Calarasi", constraints);
    EXPECT_EQ(constraints.county, 51);
    cli::parseCounty("satu mare", constraints);
    EXPECT_EQ(constraints.county, 30);
    cli::parseCounty("09", constraints);
    EXPECT_EQ(constraints.county, 9);
}

// Unconstrained, a seed gives exactly what the window's generator gives
// after srandom() with that seed: same draws, same order.
TEST(Generate, UnconstrainedDrawsAreTheWindowsRandomMode)
{
    cli::Generator generator({}, 7);
    genCNP window;
    srandom(7);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(nextCNP(generator), window.getRandomCNP()) << "CNP " << i;
}

// With glibc, srandom(1) makes random() return 1804289383, 846930886,
// 1681692777, 1714636915, 1957747793, 424238335: year 1800 + 37, first
// digit 3 + 0, month 1 + 9, day 1 + 7, county 1 + 1, number 1 + 997.
TEST(Generate, SeedOneGivesTheSameFirstCNPEverywhere)
{
    cli::Generator generator({}, 1);
    EXPECT_EQ(nextCNP(generator), "3371008029989");
}

TEST(Generate, EveryConstraintIsHonoured)
{
    cli::Constraints constraints;
    ASSERT_EQ(cli::parseSex("f", constraints), "");
    ASSERT_EQ(cli::parseBorn("1999-12-30..2000-01-02", constraints), "");
    ASSERT_EQ(cli::parseCounty("Giurgiu", constraints), "");
    ASSERT_EQ(cli::parseRegistryNumber("7", constraints), "");
    cli::Generator generator(constraints, 99);
    const std::set<std::string> allowedStarts{"2991230", "2991231", "6000101", "6000102"};
    std::set<std::string> seenStarts;
    for (int i = 0; i < 400; ++i) {
        const std::string text = nextCNP(generator);
        ASSERT_TRUE(cnp::isValid(text)) << text;
        const std::string start = text.substr(0, 7);
        EXPECT_EQ(allowedStarts.count(start), 1u) << text;
        EXPECT_EQ(text.substr(7, 5), "52007") << text;
        seenStarts.insert(start);
    }
    EXPECT_EQ(seenStarts, allowedStarts);
}

TEST(Generate, RandomFieldsStayInsideTheirRanges)
{
    cli::Generator generator({}, 12345);
    std::set<int> counties;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = nextCNP(generator);
        ASSERT_TRUE(cnp::isValid(text)) << text;
        const int county = std::stoi(text.substr(7, 2));
        EXPECT_FALSE(county >= 47 && county <= 50) << text;
        EXPECT_NE(text.substr(9, 3), "000") << text;
        EXPECT_LE(text[0], '6') << text;
        counties.insert(county);
    }
    EXPECT_EQ(counties.size(), 48u);
}

}  // namespace
