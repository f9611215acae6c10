// The reasons of the library, in both languages, from the facts of the
// check: one sentence per rule, worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>

#include <cnp/compact.h>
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

// A CNP that a spreadsheet wrote in scientific notation has lost its last
// digits: its reason says so and how to keep them, whatever its length
// (11 characters, or 13 with the comma second), in both languages. Texts
// that only resemble such a number (more than one digit before the comma,
// as no spreadsheet writes it) keep the reason of their fault.
TEST(Reason, ANumberInScientificNotationSaysWhatHappened)
{
    const std::string english =
        "a number in scientific notation, its last digits lost: in the spreadsheet give the column the "
        "number format 0 (or Text before pasting the CNPs) and save again";
    const std::string romanian =
        "Un numar in notatie stiintifica, fara ultimele cifre: in foaia de calcul dati coloanei formatul "
        "de numar 0 (sau Text inainte de a lipi CNP-urile) si salvati din nou.";
    for (const char* text : {"1,89100E+12", "1.89100E+12", "1,8001012E+12", "1.8E12", "2e+12", "1,5E-05"}) {
        const cnp::Check check = cnp::check(text);
        EXPECT_EQ(cnp::reason(check, text), english) << text;
        EXPECT_EQ(cnp::reason(check, text, cnp::Language::romanian), romanian) << text;
        EXPECT_EQ(cnp::reasonKey(check), 0u) << text;
    }
    const Case others[] = {
        {"1,89100E+", "expected 13 characters, got 9", "Are 9 caractere, iar un CNP are 13 cifre."},
        {",89100E+12", "expected 13 characters, got 10", "Are 10 caractere, iar un CNP are 13 cifre."},
        {"1,E+12", "expected 13 characters, got 6", "Are 6 caractere, iar un CNP are 13 cifre."},
        {"1,89100E+12 ", "expected 13 characters, got 12", "Are 12 caractere, iar un CNP are 13 cifre."},
        {"-1,8001E+12", "expected 13 characters, got 11", "Are 11 caractere, iar un CNP are 13 cifre."},
        {"1800101221E44", "character 11 is not a digit", "Caracterul 11, \"E\", nu este o cifra."},
        {"18E+12", "expected 13 characters, got 6", "Are 6 caractere, iar un CNP are 13 cifre."},
        {"1,8E+12,5", "expected 13 characters, got 9", "Are 9 caractere, iar un CNP are 13 cifre."},
    };
    for (const Case& c : others) {
        const cnp::Check check = cnp::check(c.text);
        EXPECT_EQ(cnp::reason(check, c.text), c.english) << c.text;
        EXPECT_EQ(cnp::reason(check, c.text, cnp::Language::romanian), c.romanian) << c.text;
    }
}

// A text compacted before it is judged, its reason for a message that
// quotes it as typed: characters counted in the typed text, separators
// included, worked out by hand.
TEST(Reason, AsTypedCountsInTheTypedText)
{
    const Case cases[] = {
        // The O is the 7th character of "180010O221144", the 12th as typed.
        {"  1-80-01-0O-221144", "character 12 is not a digit", "Caracterul 12, \"O\", nu este o cifra."},
        // A no-break space before the first O takes two bytes, one character.
        {"1\xc2\xa0" "8OO1O1221144", "character 4 is not a digit", "Caracterul 4, \"O\", nu este o cifra."},
        // A separator after the fault moves nothing.
        {"18001O1 221144", "character 6 is not a digit", "Caracterul 6, \"O\", nu este o cifra."},
        // 13 characters once compacted, the last of two bytes.
        {"1 80010122114\xc8\x99", "character 14 is not a digit",
         "Caracterul 14, \"\xc8\x99\", nu este o cifra."},
        // A space between the two bytes of a no-break space: compacting
        // makes one of them, but as typed the first byte is no separator.
        {"1800101\xc2 \xa0" "22114", "character 8 is not a digit", "Caracterul 8, \"\xc2\", nu este o cifra."},
        {"1 800101 2211445", "expected 13 characters without separators, got 14",
         "Fara separatoare are 14 caractere, iar un CNP are 13 cifre."},
        {"1-2", "expected 13 characters without separators, got 2",
         "Fara separatoare are 2 caractere, iar un CNP are 13 cifre."},
        {"1 ", "expected 13 characters without separators, got 1",
         "Fara separatoare are un singur caracter, iar un CNP are 13 cifre."},
        {" - ", "expected 13 characters without separators, got 0", "Nu este scris niciun CNP: un CNP are 13 cifre."},
        // Faults that name no character read as they do without separators.
        {"1800-10-12-21-145", "control digit is 5, expected 4", "Cifra de control este 5, dar ar trebui sa fie 4."},
        {"1 801301 221144", "month 13 does not exist", "Luna 13 nu exista: lunile merg de la 01 la 12."},
        {"1 800101 221144", "", ""},
        // Without separators, the reason of the text as given.
        {"18001O1221144", "character 6 is not a digit", "Caracterul 6, \"O\", nu este o cifra."},
        {"18001012211440", "expected 13 characters, got 14", "Are 14 caractere, iar un CNP are 13 cifre."},
        {"", "expected 13 characters, got 0", "Nu este scris niciun CNP: un CNP are 13 cifre."},
    };
    for (const Case& c : cases) {
        const cnp::Check check = cnp::check(cnp::compact(c.text));
        EXPECT_EQ(cnp::reasonAsTyped(check, c.text), c.english) << c.text;
        EXPECT_EQ(cnp::reasonAsTyped(check, c.text, cnp::Language::romanian), c.romanian) << c.text;
    }
}

// Pairs of texts whose reasons are alike or not, worked out by hand: the
// key of a reason follows its words, not the rest of the text.
TEST(Reason, KeyIsTheSameForTheSameWords)
{
    struct Pair {
        const char* one;
        const char* other;
        bool sameReason;
    };
    const Pair pairs[] = {
        // "control digit is 5, expected 4" on two dates
        {"1800101221145", "2991231400175", true},
        {"1800101221145", "1800101221146", false},
        // "first digit is 0"
        {"0750305120458", "0000000000000", true},
        // "month 13 does not exist"
        {"1751305120458", "6881399999999", true},
        {"1751305120458", "1751405120458", false},
        // "29 February 1900 does not exist", for a man and a woman
        {"1000229400011", "2000229400017", true},
        {"1000229400011", "1000230400011", false},
        // 1901 against year 01 without century
        {"1010229400010", "7010229400010", false},
        // year 01 without century, for a resident and a non-resident
        {"7010229400010", "9010229400012", true},
    };
    for (const Pair& pair : pairs) {
        const std::uint64_t one = cnp::reasonKey(cnp::check(pair.one));
        const std::uint64_t other = cnp::reasonKey(cnp::check(pair.other));
        EXPECT_NE(one, 0u) << pair.one;
        EXPECT_NE(other, 0u) << pair.other;
        EXPECT_EQ(one == other, pair.sameReason) << pair.one << " " << pair.other;
    }
}

TEST(Reason, NoKeyForAValidTextOrAReasonThatQuotesTheText)
{
    for (const char* text : {"1800101221144", "", "18001012211", "18001012211440", "17503O5120458",
                             "1800 01221144"})
        EXPECT_EQ(cnp::reasonKey(cnp::check(text)), 0u) << text;
}

// Texts of 13 digits drawn so that every rule fails often (months 00 to 19,
// days 00 to 39, every first digit): every text with a key has the reason
// that the first text with that key has, in both languages.
TEST(Reason, EqualKeysHaveEqualReasonsInBothLanguages)
{
    std::mt19937 draw(20241215);
    auto digits = [&draw](int below) { return std::to_string(std::uniform_int_distribution<int>(0, below - 1)(draw)); };
    auto twoDigits = [&draw](int below) {
        const int value = std::uniform_int_distribution<int>(0, below - 1)(draw);
        return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
    };
    std::map<std::uint64_t, std::pair<std::string, std::string>> reasonOfKey;
    for (int i = 0; i < 200000; ++i) {
        const std::string text = digits(10) + twoDigits(100) + twoDigits(20) + twoDigits(40) + twoDigits(100) +
                                 digits(10) + digits(10) + digits(10) + digits(10);
        ASSERT_EQ(text.size(), 13u);
        const cnp::Check check = cnp::check(text);
        const std::uint64_t key = cnp::reasonKey(check);
        if (check.valid() || key == 0) {
            EXPECT_TRUE(check.valid()) << text;
            continue;
        }
        const std::pair<std::string, std::string> words{cnp::reason(check, text),
                                                         cnp::reason(check, text, cnp::Language::romanian)};
        const auto [known, first] = reasonOfKey.emplace(key, words);
        if (!first) {
            ASSERT_EQ(known->second, words) << text;
        }
    }
    // Every fault of a 13-digit text was met, with many dates.
    EXPECT_GT(reasonOfKey.size(), 1000u);
}

}  // namespace
