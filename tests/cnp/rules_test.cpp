// The private rules the library's judge and the programs share: the century
// of each first digit, seen where it shows, in the year decoded and in the
// day of 29 February accepted or refused, by the library's judge and by the
// inline verdict of the programs.
#include <gtest/gtest.h>

#include <optional>

#include <cnp/decode.h>
#include <cnp/validity.h>

#include "verdict.h"

namespace {

// 29 February of year 00 exists in 2000 alone, of year 04 in 1804, 1904
// and 2004, of year 01 in none. Control digits from python-stdnum's
// calc_check_digit; verdicts from its validate, which agrees but for 7 to
// 9 on year 00: it takes them as the 1900s, where the library accepts a
// day of the 1900s or of the 2000s.
TEST(Century, EachFirstDigitJudgesAndDecodesTheYearOfItsCentury)
{
    struct Case {
        const char* text;
        bool valid;
        std::optional<int> year;
    } const cases[] = {
        {"0000229400011", false, std::nullopt},  // 0: no person
        {"0040229400012", false, std::nullopt},
        {"1000229400011", false, 1900},
        {"1040229400014", true, 1904},
        {"1010229400011", false, 1901},
        {"2000229400013", false, 1900},
        {"2040229400016", true, 1904},
        {"3000229400015", false, 1800},
        {"3040229400018", true, 1804},
        {"3010229400013", false, 1801},
        {"4000229400017", false, 1800},
        {"4040229400011", true, 1804},
        {"5000229400019", true, 2000},
        {"5040229400011", true, 2004},
        {"5010229400017", false, 2001},
        {"6000229400010", true, 2000},
        {"6010229400019", false, 2001},
        {"7000229400012", true, std::nullopt},  // stdnum refuses it
        {"7040229400015", true, std::nullopt},
        {"7010229400010", false, std::nullopt},
        {"8000229400014", true, std::nullopt},  // stdnum refuses it
        {"8010229400012", false, std::nullopt},
        {"9000229400016", true, std::nullopt},  // stdnum refuses it
        {"9040229400019", true, std::nullopt},
        {"9010229400014", false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cnp::isValid(c.text), c.valid) << c.text;
        EXPECT_EQ(cnp::detail::fastIsValid(c.text), c.valid) << c.text;
        const cnp::Decoded decoded = cnp::decode(c.text);
        ASSERT_TRUE(decoded.fields.has_value()) << c.text;
        EXPECT_EQ(decoded.fields->year, c.year) << c.text;
    }
}

}  // namespace
