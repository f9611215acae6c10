#include <gtest/gtest.h>

#include <string>

#include "validity.h"

namespace {

using cnp::Fault;

struct Case {
    std::string text;
    Fault fault;
};

TEST(Validity, VerdictAndFirstFailingRule)
{
    const Case cases[] = {
        {"1800101221144", Fault::none},            // 1 January 1980, Iasi
        {"2920708270013", Fault::none},            // 8 July 1992, Neamt
        {"5000229400019", Fault::none},            // 29 February 2000
        {"1800101470017", Fault::none},            // county 47 has no name, still valid
        {"3500315120453", Fault::none},            // 15 March 1850
        {"7800101221145", Fault::none},            // 7 counts as the 1900s
        {"1000229400011", Fault::day},             // 29 February 1900 never was
        {"1800431221141", Fault::day},             // 31 April
        {"1800100221140", Fault::day},             // day 00
        {"1801301221144", Fault::month},           // month 13
        {"1800001221144", Fault::month},           // month 00
        {"0000000000000", Fault::firstDigitZero},  // sums right, but no person
        {"1800101221145", Fault::controlDigit},
        {"180010122114", Fault::length},
        {"18001012211440", Fault::length},
        {"", Fault::length},
        {"180010122114A", Fault::nonDigit},
        {"A800101221144", Fault::nonDigit},
        {"1800 01221144", Fault::nonDigit},
        {std::string("18001\0" "1221144", 13), Fault::nonDigit},
        {"18001012211\xC3\xA4", Fault::nonDigit},  // 13 bytes, 12 characters
    };
    for (const Case& c : cases) {
        const cnp::Check result = cnp::check(c.text);
        EXPECT_EQ(result.fault, c.fault) << c.text;
        EXPECT_EQ(result.valid(), c.fault == Fault::none) << c.text;
        EXPECT_EQ(cnp::isValid(c.text), c.fault == Fault::none) << c.text;
    }
}

TEST(Validity, FactsOfTheFailingRule)
{
    const cnp::Check shortText = cnp::check("180010122114");
    EXPECT_EQ(shortText.length, 12u);

    const cnp::Check letter = cnp::check("180A101221144");
    EXPECT_EQ(letter.position, 3u);

    const cnp::Check april = cnp::check("1750431221141");
    EXPECT_EQ(april.fault, Fault::day);
    EXPECT_EQ(april.day, 31);
    EXPECT_EQ(april.month, 4);
    EXPECT_EQ(april.year, 1975);

    const cnp::Check control = cnp::check("1800101221145");
    EXPECT_EQ(control.controlDigit, 5);
    EXPECT_EQ(control.expectedControlDigit, 4);
}

TEST(Validity, ControlDigitZeroIsValidOnlyAsZero)
{
    // 3 5 0 0 3 1 5 1 2 0 0 9 weighs 176, a multiple of 11.
    EXPECT_TRUE(cnp::isValid("3500315120090"));
    for (char c = '1'; c <= '9'; ++c)
        EXPECT_FALSE(cnp::isValid(std::string("350031512009") + c)) << c;
}

}  // namespace
