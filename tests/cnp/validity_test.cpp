#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include <cnp/validity.h>

#include "verdict.h"

namespace {

using cnp::Fault;

// Every judge of the verdict alone that this machine builds: the library's
// choice, and the one that judges the digits together where SSE2 is there.
struct VerdictJudge {
    const char* name;
    bool (*isValid)(std::string_view);
};
const VerdictJudge verdictJudges[] = {
    {"isValid", cnp::isValid},
#if defined(CNP_SSE2_VERDICT)
    {"isValidSse2", cnp::detail::isValidSse2},
#endif
};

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
        {"7800101221145", Fault::none},            // 1 January of year 80, a foreign resident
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
        for (const VerdictJudge& judge : verdictJudges)
            EXPECT_EQ(judge.isValid(c.text), c.fault == Fault::none) << judge.name << ' ' << c.text;
    }
}

// The names are what scripts match on in --summary and pass to
// generate --invalid: a renamed fault breaks them.
TEST(Validity, FaultNames)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1800101221144", "none"},          {"180010122114", "length"},
        {"18001O1221144", "non_digit"},     {"0800101221144", "first_digit_zero"},
        {"1801301221142", "month"},         {"1800431221141", "day"},
        {"1800101221145", "control_digit"},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(cnp::faultName(cnp::check(text).fault), name) << text;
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

// The first digits 7 and 8 (foreign residents) and 9 (a non-resident's tax
// number) carry no century: a day is accepted when it exists in the 1900s
// or the 2000s. Verdicts from python-stdnum's is_valid, which takes them as
// the 1900s, except where marked: 29 February of year 00, which 1900 lacks
// and 2000 has, was refused as if the century were known.
TEST(Validity, FirstDigitsWithoutCentury)
{
    struct Case {
        const char* text;
        Fault fault;
        int yearOfCentury;
    };
    const Case cases[] = {
        {"7050101400017", Fault::none, 5},   // stdnum: valid
        {"8010228400011", Fault::none, 1},   // stdnum: valid
        {"9050131400017", Fault::none, 5},   // stdnum: valid
        {"9040229400019", Fault::none, 4},   // stdnum: valid
        {"8000229400014", Fault::none, 0},   // stdnum: invalid, the 1900s taken
        {"9000229400016", Fault::none, 0},   // stdnum: invalid, the 1900s taken
        {"7010229400010", Fault::day, 1},    // stdnum: invalid; neither 1901 nor 2001 is leap
        {"7900229400011", Fault::day, 90},   // stdnum: invalid; nor 1990, 2090
        {"7000230400013", Fault::day, 0},    // stdnum: invalid; 30 February never is
    };
    for (const Case& c : cases) {
        const cnp::Check result = cnp::check(c.text);
        EXPECT_EQ(result.fault, c.fault) << c.text;
        EXPECT_FALSE(result.year.has_value()) << c.text;
        EXPECT_EQ(result.yearOfCentury, c.yearOfCentury) << c.text;
        for (const VerdictJudge& judge : verdictJudges)
            EXPECT_EQ(judge.isValid(c.text), c.fault == Fault::none) << judge.name << ' ' << c.text;
    }
    // The centuries that first digits do carry are as before.
    EXPECT_EQ(cnp::check("1000229400011").fault, Fault::day);
    EXPECT_EQ(cnp::check("1000229400011").year, 1900);
    EXPECT_EQ(cnp::check("5000229400019").year, 2000);
    EXPECT_EQ(cnp::check("3500315120453").year, 1850);
}

// Every byte value at every position of a valid CNP: any byte that is not a
// digit is found at its own position, however the bytes around it look.
TEST(Validity, FindsTheFirstNonDigitWhereverItStands)
{
    const std::string valid = "1800101221144";
    for (std::size_t position = 0; position < valid.size(); ++position) {
        for (int byte = 0; byte < 256; ++byte) {
            std::string text = valid;
            text[position] = static_cast<char>(byte);
            const cnp::Check result = cnp::check(text);
            if (byte >= '0' && byte <= '9') {
                EXPECT_NE(result.fault, Fault::nonDigit) << position << " " << byte;
            } else {
                ASSERT_EQ(result.fault, Fault::nonDigit) << position << " " << byte;
                ASSERT_EQ(result.position, position) << byte;
            }
        }
    }
    std::string twoLetters = valid;
    twoLetters[9] = 'x';
    twoLetters[4] = 'y';
    EXPECT_EQ(cnp::check(twoLetters).position, 4u);
}

// A change of one digit of a valid CNP changes its weighted sum by the
// digit's weight times the change, so the control digit must move with it.
TEST(Validity, EveryWeightCounts)
{
    // "1800101221144" weighs 136. Raising the registry's last digit (weight
    // 9) by one gives 145, remainder 2: "180010122115" needs control 2.
    EXPECT_EQ(cnp::check("1800101221152").fault, Fault::none);
    EXPECT_EQ(cnp::check("1800101221154").expectedControlDigit, 2);
    // Raising the county's first digit (weight 5) by one gives 141,
    // remainder 9: county 32 of "1800101321149".
    EXPECT_EQ(cnp::check("1800101321149").fault, Fault::none);
    // The year's first digit has weight 7: "1900101221144" weighs 143,
    // remainder 0.
    EXPECT_EQ(cnp::check("1900101221140").fault, Fault::none);
}

TEST(Validity, ControlDigitZeroIsValidOnlyAsZero)
{
    // 3 5 0 0 3 1 5 1 2 0 0 9 weighs 176, a multiple of 11.
    EXPECT_TRUE(cnp::isValid("3500315120090"));
    for (char c = '1'; c <= '9'; ++c)
        EXPECT_FALSE(cnp::isValid(std::string("350031512009") + c)) << c;
}

// The verdict alone is judged without the facts and, with SSE2, with every
// digit in one register; each judge must give check's verdict for every byte
// at every place of valid CNPs of each century and sex, and for texts one
// byte short or long.
TEST(Validity, VerdictAloneAgreesWithTheCheck)
{
    for (const VerdictJudge& judge : verdictJudges) {
        for (const std::string valid : {"1800101221144", "5000229400019", "3500315120453", "4500315120455",
                                        "6000229400010", "2900517120070", "3500315120090",
                                        "7050101400017", "8000229400014", "9000229400016"}) {
            ASSERT_TRUE(judge.isValid(valid)) << judge.name << ' ' << valid;
            for (std::size_t at = 0; at < valid.size(); ++at) {
                for (int byte = 0; byte < 256; ++byte) {
                    std::string text = valid;
                    text[at] = static_cast<char>(byte);
                    ASSERT_EQ(judge.isValid(text), cnp::check(text).valid()) << judge.name << ' ' << text;
                }
            }
            EXPECT_FALSE(judge.isValid(valid.substr(1))) << judge.name;
            EXPECT_FALSE(judge.isValid(valid + "0")) << judge.name;
        }
    }
}

// Every month length of every century a first digit can name, leap years
// included, judged on the last day and the day after it.
TEST(Validity, VerdictAloneKnowsEveryMonthLength)
{
    struct Day {
        const char* text;
        bool valid;
    };
    // Control digits from python-stdnum's calc_check_digit, so that the day
    // is the only rule a text of the second column breaks.
    const Day days[] = {
        {"1800131221140", true},  {"1800132221143", false},  // 31 January / 32 January 1980
        {"1800229221140", true},  {"1800230221141", false},  // 1980 is a leap year
        {"1810228221146", true},  {"1810229221149", false},  // 1981 is not
        {"1000228221147", true},  {"1000229221141", false},  // nor 1900, a century
        {"5000229221147", true},  {"5000230221148", false},  // 2000 is, by 400
        {"3000228221140", true},  {"3000229221143", false},  // 1800 is not
        {"1801130221149", true},  {"1801131221141", false},  // 30 November / 31 November
        {"1801231221145", true},  {"1801232221148", false},  // 31 December / 32 December
    };
    for (const VerdictJudge& judge : verdictJudges)
        for (const Day& day : days)
            EXPECT_EQ(judge.isValid(day.text), day.valid) << judge.name << ' ' << day.text;
}

}  // namespace
