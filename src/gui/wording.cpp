/*
 * Builds the window's Romanian sentences from the library's checks and tables: the reason for a
 * verdict, the refusal of a calendar date and the calendar's spoken description, each as a plain
 * string.
 */
#include "wording.h"

#include <cnp/reason.h>
#include <cnp/tables.h>

#include "gencnp.h"

namespace gui {

namespace {

std::string monthAndYear(int month, int year)
{
    // The month is counted from 1, as the calendar passes it. For month 7 and year 1992 this gives
    // "Iulie 1992".
    return std::string(cnp::monthNames[month]) + " " + std::to_string(year);
}

}  // namespace

std::string reasonText(const cnp::Check& check, std::string_view judged)
{
    if (check.valid())
        return "Toate regulile sunt respectate: data nasterii exista, iar cifra de control "
               "este corecta.";
    return cnp::reason(check, judged, cnp::Language::romanian);
}

std::string birthDateRefusal(int day, int month, int year)
{
    // The year is checked before the day, so a year outside the range is refused even when no day
    // is chosen.
    if (year < genCNP::firstYear || year > genCNP::lastYear)
        return "Anul " + std::to_string(year) + " nu poate fi scris intr-un CNP: un CNP poate "
               "purta doar anii de la " + std::to_string(genCNP::firstYear) + " la " +
               std::to_string(genCNP::lastYear) + ".";
    if (day < 1)
        return "Alegeti ziua nasterii in calendar.";
    // Day 31 of month 4 fails here because daysInMonth gives 30. February 29 passes only in a year
    // the library counts as leap.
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
