// The window's sentences and the text it judges, without a window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commandline.h"
#include "judgedtext.h"
#include <cnp/validity.h>
#include "wording.h"

namespace {

struct Reason {
    std::string judged;
    std::string reason;
};

}  // namespace

TEST(ReasonText, NamesTheFirstBrokenRuleWithItsFacts)
{
    const std::vector<Reason> cases{
        {"2850315120451",
         "Toate regulile sunt respectate: data nasterii exista, iar cifra de control este "
         "corecta."},
        {"", "Nu este scris niciun CNP: un CNP are 13 cifre."},
        {"7", "Are un singur caracter, iar un CNP are 13 cifre."},
        {"12", "Are 2 caractere, iar un CNP are 13 cifre."},
        {std::string(19, '1'), "Are 19 caractere, iar un CNP are 13 cifre."},
        {std::string(20, '1'), "Are 20 de caractere, iar un CNP are 13 cifre."},
        {std::string(100, '1'), "Are 100 de caractere, iar un CNP are 13 cifre."},
        {std::string(101, '1'), "Are 101 caractere, iar un CNP are 13 cifre."},
        {std::string(119, '1'), "Are 119 caractere, iar un CNP are 13 cifre."},
        {std::string(120, '1'), "Are 120 de caractere, iar un CNP are 13 cifre."},
        // Characters, not bytes: twelve letters of two bytes each.
        {"\xc8\x99\xc8\x99\xc8\x99\xc8\x99\xc8\x99\xc8\x99\xc8\x99\xc8\x99\xc8\x99\xc8\x99"
         "\xc8\x99\xc8\x99",
         "Are 12 caractere, iar un CNP are 13 cifre."},
        // 13 bytes, 12 characters: the fifth character is not a digit.
        {"1234\xc8\x99" "1234567", "Caracterul 5, \"\xc8\x99\", nu este o cifra."},
        {"x750305120458", "Caracterul 1, \"x\", nu este o cifra."},
        {"175030512045+", "Caracterul 13, \"+\", nu este o cifra."},
        {"0850315120451", "Prima cifra este 0, care nu arata nici sexul, nici secolul nasterii."},
        {"1750005120458", "Luna 00 nu exista: lunile merg de la 01 la 12."},
        {"1759905120458", "Luna 99 nu exista: lunile merg de la 01 la 12."},
        {"2850300120451", "Ziua 00 nu exista: zilele incep de la 01."},
        {"2850332120451", "Data 32 Martie 1985 nu exista: Martie 1985 are 31 de zile."},
        {"5010229120451", "Data 29 Februarie 2001 nu exista: Februarie 2001 are 28 de zile."},
        {"3000230120451", "Data 30 Februarie 1800 nu exista: Februarie 1800 are 28 de zile."},
        {"2850315120450", "Cifra de control este 0, dar ar trebui sa fie 1."},
    };
    for (const Reason& expected : cases) {
        SCOPED_TRACE(expected.judged);
        EXPECT_EQ(gui::reasonText(cnp::check(expected.judged), expected.judged), expected.reason);
    }
}

struct Refusal {
    int day, month, year;
    std::string text;
};

TEST(BirthDateRefusal, OnlyDatesACnpCanCarryAreAccepted)
{
    const std::vector<Refusal> cases{
        {1, 1, 1800, ""},
        {31, 12, 2099, ""},
        {29, 2, 2000, ""},
        {31, 12, 1799,
         "Anul 1799 nu poate fi scris intr-un CNP: un CNP poate purta doar anii de la 1800 la "
         "2099."},
        {1, 1, 2100,
         "Anul 2100 nu poate fi scris intr-un CNP: un CNP poate purta doar anii de la 1800 la "
         "2099."},
        {0, 7, 1992, "Alegeti ziua nasterii in calendar."},
        {31, 4, 1990, "Data 31 Aprilie 1990 nu exista."},
        {29, 2, 1900, "Data 29 Februarie 1900 nu exista."},
    };
    for (const Refusal& expected : cases) {
        SCOPED_TRACE(expected.text);
        EXPECT_EQ(gui::birthDateRefusal(expected.day, expected.month, expected.year),
                  expected.text);
    }
}

TEST(CalendarDescription, ReadsTheChosenDate)
{
    EXPECT_EQ(gui::calendarDescription(8, 7, 1992), "Data nasterii: 8 Iulie 1992");
    EXPECT_EQ(gui::calendarDescription(31, 12, 2099), "Data nasterii: 31 Decembrie 2099");
    EXPECT_EQ(gui::calendarDescription(0, 1, 1950),
              "Data nasterii: nicio zi aleasa in Ianuarie 1950");
}

TEST(JudgedText, DropsSpacesTabsLineEndsAndDashesAnywhere)
{
    EXPECT_EQ(gui::judgedText(" 1750305120458\n"), "1750305120458");
    EXPECT_EQ(gui::judgedText("\t1750-305-120458\r\n"), "1750305120458");
    EXPECT_EQ(gui::judgedText("175 030 512 0458"), "1750305120458");
    EXPECT_EQ(gui::judgedText(" -\t\r\n- "), "");
    // Everything else stays to be judged.
    EXPECT_EQ(gui::judgedText("1750305_120458"), "1750305_120458");
    EXPECT_EQ(gui::judgedText("1750305.120458"), "1750305.120458");
    EXPECT_EQ(gui::judgedText("\xc8\x99 1"), "\xc8\x99" "1");
}

// What a word processor or a web page puts between the groups: before,
// these stayed and made the text 14 or more bytes long.
TEST(JudgedText, DropsNoBreakSpacesAndUnicodeDashes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"1750305120458\u00A0", "1750305120458"},
        {"1750\u202F305\u202F120458", "1750305120458"},
        {"1\u20107\u20115\u20120\u20133\u20140\u20155\u2212" "120458", "1750305120458"},
        {"\v1750305120458\f", "1750305120458"},
        // Other characters stay: a thin space U+2009, a lone C2 byte.
        {"1750305\u2009120458", "1750305\u2009120458"},
        {"1750305120458\xc2", "1750305120458\xc2"},
    };
    for (const auto& [typed, judged] : cases)
        EXPECT_EQ(gui::judgedText(typed), judged) << typed;
}

// A reader counts a byte that starts no character as a character of its
// own; before, stray continuation bytes were not counted at all.
TEST(ReasonText, StrayBytesCountOneCharacterEach)
{
    const std::pair<std::string, std::string> cases[] = {
        {"\xa0\xa1", "Are 2 caractere, iar un CNP are 13 cifre."},
        {"\xc0\xaf", "Are 2 caractere, iar un CNP are 13 cifre."},
        {"180010122114\xa0", "Caracterul 13, \"\xa0\", nu este o cifra."},
        {"\xf0\x9f\x98\x80", "Are un singur caracter, iar un CNP are 13 cifre."},
    };
    for (const auto& [judged, reason] : cases)
        EXPECT_EQ(gui::reasonText(cnp::check(judged), judged), reason) << judged;
}

// First digits 7, 8 and 9 carry no century: the date is judged by the two
// digits of the year, in the 1900s or the 2000s.
TEST(ReasonText, ADayOfNoYearWithoutCentury)
{
    EXPECT_EQ(gui::reasonText(cnp::check("7010229400010"), "7010229400010"),
              "Data 29 Februarie, anul 01, nu exista: Februarie are 28 de zile in anul 01.");
    EXPECT_TRUE(cnp::check("8000229400014").valid());
}

// The program's own options are answered before the toolkit starts; every
// other argument is the toolkit's.
TEST(OwnOptions, HelpAndVersionAnswerAndEverythingElseGoesToTheToolkit)
{
    struct Case {
        std::vector<const char*> arguments;
        bool answered;
        const char* start;
    };
    const Case cases[] = {
        {{"cnp-gui", "--help"}, true, "Usage: cnp-gui"},
        {{"cnp-gui", "-h"}, true, "Usage: cnp-gui"},
        {{"cnp-gui", "--display=:1", "--version"}, true, "cnp-gui "},
        {{"cnp-gui"}, false, ""},
        {{"cnp-gui", "--display=:1"}, false, ""},
        {{"cnp-gui", "--help-gtk"}, false, ""},
        {{"cnp-gui", "--", "--help"}, false, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        const auto status = gui::answerOwnOption(static_cast<int>(c.arguments.size()), c.arguments.data(), out);
        EXPECT_EQ(status.has_value(), c.answered) << c.arguments.back();
        if (c.answered) {
            EXPECT_EQ(*status, 0);
            EXPECT_EQ(out.str().rfind(c.start, 0), 0u) << out.str();
        } else {
            EXPECT_EQ(out.str(), "");
        }
    }
}
