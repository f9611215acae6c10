// The reasons of the library, in both languages, from the facts of the
// check: one sentence per rule, worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include <cnp/reason.h>

namespace {

struct Case {
    std::string text;
    const char* english;
    const char* romanian;
};

TEST(Reason, OneSentencePerRuleInEachLanguage)
{
    const Case cases[] = {
        {"1800101221144", "", ""},
        {"", "expected 13 characters, got 0", "Nu este scris niciun CNP: un CNP are 13 cifre."},
        {"1", "expected 13 characters, got 1", "Are un singur caracter, iar un CNP are 13 cifre."},
        {"18001012211440", "expected 13 characters, got 14", "Are 14 caractere, iar un CNP are 13 cifre."},
        {std::string(20, '1'), "expected 13 characters, got 20", "Are 20 de caractere, iar un CNP are 13 cifre."},
        {"175030512045\xc8\x99", "character 13 is not a digit", "Caracterul 13, \"\xc8\x99\", nu este o cifra."},
        {"17503O5120458", "character 6 is not a digit", "Caracterul 6, \"O\", nu este o cifra."},
        {"1800 01221144", "character 5 is a space", "Caracterul 5, \" \", nu este o cifra."},
        {"18001\xc2\xa0" "221144", "character 6 is a no-break space",
         "Caracterul 6, \"\xc2\xa0\", nu este o cifra."},
        {"0750305120458", "first digit is 0",
         "Prima cifra este 0, care nu arata nici sexul, nici secolul nasterii."},
        {"1751305120458", "month 13 does not exist", "Luna 13 nu exista: lunile merg de la 01 la 12."},
        {"1750300120458", "0 March 1975 does not exist", "Ziua 00 nu exista: zilele incep de la 01."},
        {"1000229400011", "29 February 1900 does not exist",
         "Data 29 Februarie 1900 nu exista: Februarie 1900 are 28 de zile."},
        {"7010229400010", "29 February of year 01 does not exist",
         "Data 29 Februarie, anul 01, nu exista: Februarie are 28 de zile in anul 01."},
        {"1750305120459", "control digit is 9, expected 8", "Cifra de control este 9, dar ar trebui sa fie 8."},
    };
    for (const Case& c : cases) {
        const cnp::Check check = cnp::check(c.text);
        EXPECT_EQ(cnp::reason(check, c.text), c.english) << c.text;
        EXPECT_EQ(cnp::reason(check, c.text, cnp::Language::english), c.english) << c.text;
        EXPECT_EQ(cnp::reason(check, c.text, cnp::Language::romanian), c.romanian) << c.text;
    }
}

}  // namespace
