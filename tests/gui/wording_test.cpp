// The window's sentences and the text it judges, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "judgedtext.h"
#include "validity.h"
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
