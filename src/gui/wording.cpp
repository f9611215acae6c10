#include "wording.h"

#include "gencnp.h"
#include "tables.h"
#include "utf8.h"

namespace gui {

namespace {

using cnp::detail::characterCount;

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// The whole character that starts at byte `position`.
std::string_view characterAt(std::string_view text, std::size_t position)
{
    return text.substr(position, cnp::detail::characterLength(text, position));
}

std::string twoDigits(int number)
{
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// Romanian puts "de" between a number and its noun from 20 on, unless the
// number ends in 01 to 19: "19 caractere", "20 de caractere", "101 caractere".
std::string counted(std::size_t number, const char* one, const char* many)
{
    if (number == 1)
        return one;
    const std::size_t lastTwo = number % 100;
    const bool withDe = lastTwo == 0 || lastTwo >= 20;
    return std::to_string(number) + (withDe ? " de " : " ") + many;
}

std::string monthAndYear(int month, int year)
{
    return std::string(cnp::monthNames[month]) + " " + std::to_string(year);
}

std::string notADigit(std::string_view judged, std::size_t bytePosition)
{
    const std::size_t character = characterCount(judged.substr(0, bytePosition)) + 1;
    return "Caracterul " + std::to_string(character) + ", \"" +
           std::string(characterAt(judged, bytePosition)) + "\", nu este o cifra.";
}

std::string wrongLength(std::string_view judged)
{
    if (judged.empty())
        return "Nu este scris niciun CNP: un CNP are 13 cifre.";
    const std::size_t characters = characterCount(judged);
    // Thirteen characters in more bytes: one of them is not a digit.
    if (characters == cnp::length) {
        std::size_t position = 0;
        while (isDigit(judged[position]))
            ++position;
        return notADigit(judged, position);
    }
    return "Are " + counted(characters, "un singur caracter", "caractere") +
           ", iar un CNP are 13 cifre.";
}

// The first digits 7, 8 and 9 carry no century: the date is judged by the
// two digits of the year, against the 2000s, where every day of the 1900s
// exists too.
std::string missingDayWithoutCentury(const cnp::Check& check)
{
    const std::string year = twoDigits(check.yearOfCentury);
    const int days = cnp::daysInMonth(check.month, 2000 + check.yearOfCentury);
    return "Data " + std::to_string(check.day) + " " + cnp::monthNames[check.month] + ", anul " + year +
           ", nu exista: " + cnp::monthNames[check.month] + " are " + counted(days, "o zi", "zile") +
           " in anul " + year + ".";
}

std::string missingDay(const cnp::Check& check)
{
    if (check.day == 0)
        return "Ziua 00 nu exista: zilele incep de la 01.";
    if (check.year == 0)
        return missingDayWithoutCentury(check);
    return "Data " + std::to_string(check.day) + " " + monthAndYear(check.month, check.year) +
           " nu exista: " + monthAndYear(check.month, check.year) + " are " +
           counted(cnp::daysInMonth(check.month, check.year), "o zi", "zile") + ".";
}

}  // namespace

std::string reasonText(const cnp::Check& check, std::string_view judged)
{
    switch (check.fault) {
    case cnp::Fault::none:
        return "Toate regulile sunt respectate: data nasterii exista, iar cifra de control "
               "este corecta.";
    case cnp::Fault::length:
        return wrongLength(judged);
    case cnp::Fault::nonDigit:
        return notADigit(judged, check.position);
    case cnp::Fault::firstDigitZero:
        return "Prima cifra este 0, care nu arata nici sexul, nici secolul nasterii.";
    case cnp::Fault::month:
        return "Luna " + twoDigits(check.month) + " nu exista: lunile merg de la 01 la 12.";
    case cnp::Fault::day:
        return missingDay(check);
    case cnp::Fault::controlDigit:
        return "Cifra de control este " + std::to_string(check.controlDigit) +
               ", dar ar trebui sa fie " + std::to_string(check.expectedControlDigit) + ".";
    }
    return {};
}

std::string birthDateRefusal(int day, int month, int year)
{
    if (year < genCNP::firstYear || year > genCNP::lastYear)
        return "Anul " + std::to_string(year) + " nu poate fi scris intr-un CNP: un CNP poate "
               "purta doar anii de la " + std::to_string(genCNP::firstYear) + " la " +
               std::to_string(genCNP::lastYear) + ".";
    if (day < 1)
        return "Alegeti ziua nasterii in calendar.";
    if (day > cnp::daysInMonth(month, year))
        return "Data " + std::to_string(day) + " " + monthAndYear(month, year) + " nu exista.";
    return {};
}

std::string noCountyText()
{
    return "Alegeti judetul.";
}

std::string calendarDescription(int day, int month, int year)
{
    if (day < 1)
        return "Data nasterii: nicio zi aleasa in " + monthAndYear(month, year);
    return "Data nasterii: " + std::to_string(day) + " " + monthAndYear(month, year);
}

}  // namespace gui
