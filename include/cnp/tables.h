// The reference data of the Romanian personal numeric code (CNP): the
// county table and the codes beside it, the month names, the control digit,
// the calendar and the first digit of a person.
//
// Every call here is thread-safe: the tables are constant data and the
// calls keep no state.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <cnp/export.h>
#include <cnp/person.h>

namespace cnp {

struct County {
    int code;
    const char* name;
};

// The 48 counties, in code order: codes 1 to 46, 51 and 52. The generator
// draws from them and the window lists them.
CNP_EXPORT extern const std::array<County, 48> countyTable;

// Codes that name no county but are written in real CNPs. Decoding names
// them; the generator draws none of them, and the window's county list does
// not offer them.
//
//     47, 48   Bucharest's sectors 7 and 8, until 1979, when the city was
//              cut into the six sectors of today.
//     70       any county: since 8 May 2024 every CNP assigned through the
//              integrated civil-registry system carries 70, wherever the
//              person is registered.
//     80-83    registrations at Romania's diplomatic missions and consular
//              offices abroad.
struct OtherCode {
    int code;
    const char* name;
    bool issuedToday;  // false for 47 and 48, which no CNP receives any more
};
CNP_EXPORT extern const std::array<OtherCode, 7> otherCodeTable;

// The counties' abbreviations as on car plates, in the order of
// countyTable: countyAbbreviations[i] is that of countyTable[i]. Bucharest
// (40) and its six sectors (41 to 46) share "B".
CNP_EXPORT extern const std::array<const char*, 48> countyAbbreviations;

// Month names indexed directly by month number; element 0 is "".
CNP_EXPORT extern const std::array<const char*, 13> monthNames;

// The word for a sex, as the decoder's report and the window write it;
// constant text that lives as long as the program.
//
//     sexName(Sex::male) == "Masculin", sexName(Sex::female) == "Feminin"
CNP_EXPORT const char* sexName(Sex sex);

// Name of the code from countyTable or otherCodeTable; absent for a code
// that neither holds (0, 49, 50, 53 to 69, 71 to 79, 84 to 99, and any
// code outside 0..99). One look-up in a table indexed by code, so a caller
// decoding a column keeps no names of its own. The name points into the
// tables and lives as long as the program.
//
//     *countyName(22) == "Iasi", *countyName(70) == "Orice judet",
//     countyName(49).has_value() == false
CNP_EXPORT std::optional<std::string_view> countyName(int code);

// The abbreviation of a code of countyTable; absent for other codes.
//
//     *countyAbbreviation(12) == "CJ", *countyAbbreviation(43) == "B",
//     countyAbbreviation(70).has_value() == false
CNP_EXPORT std::optional<std::string_view> countyAbbreviation(int code);

// Whether the code is one of the 48 of countyTable, the codes the generator
// writes.
CNP_EXPORT bool inCountyTable(int code);

// Control digit of exactly twelve characters, absent for any other length:
// the characters weighted by 279146358279, summed, the remainder by 11, a
// remainder of 10 giving 1. Characters are not checked for being digits:
// each counts by its code minus '0', bytes of 128 and above as negative
// values, so such a text can give a negative digit.
//
//     *controlDigit("000000000000") == 0
//     *controlDigit("500000000000") == 1   (sum 10, remainder 10)
//     *controlDigit("090000000000") == 8   (sum 63)
CNP_EXPORT std::optional<int> controlDigit(std::string_view twelve);

// Days in a month (1 to 12) of a year of the Gregorian calendar; 0 for a
// month outside 1..12.
//
//     daysInMonth(2, 2000) == 29, daysInMonth(2, 1900) == 28
CNP_EXPORT int daysInMonth(int month, int year);

// The birth years a CNP can carry: first digits 3 and 4 from 1800, 5 and 6
// up to 2099.
inline constexpr int firstBirthYear = 1800;
inline constexpr int lastBirthYear = 2099;

// First digit written for a person of this sex born in this year (1800 to
// 2099): 1/2 the 1900s, 3/4 the 1800s, 5/6 the 2000s.
//
//     firstDigitFor(Sex::female, 2005) == 6
CNP_EXPORT int firstDigitFor(Sex sex, int year);

}  // namespace cnp
