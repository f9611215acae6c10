// The window's own sentences, Romanian without diacritics like the rest of
// the window. Kept free of GTK so that every text can be checked on its own.
#pragma once

#include <string>
#include <string_view>

#include <cnp/validity.h>

namespace gui {

// Why `judged` is not a CNP, naming the first rule it breaks and the facts
// that break it; for a valid CNP, that every rule holds.
//
//     reasonText(cnp::check("1750305120459"), "1750305120459")
//         -> "Cifra de control este 9, dar ar trebui sa fie 8."
std::string reasonText(const cnp::Check& check, std::string_view judged);

// Why the date chosen on the calendar (month counted from 1, day 0 when no
// day is selected) cannot go into a CNP, or "" when it can.
std::string birthDateRefusal(int day, int month, int year);

// Asked for when no county is chosen.
std::string noCountyText();

// The chosen birth date as a screen reader reads the calendar:
// "Data nasterii: 8 Iulie 1992".
std::string calendarDescription(int day, int month, int year);

}  // namespace gui
