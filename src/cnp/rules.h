// The layout of a CNP and the small computations its rules share, inline
// for the library's judge and decoder, and for the length and the SSE2
// verdict that the programs of this tree use. Not part of the installed
// headers. A program, of this tree or outside it, reads the fields through
// cnp::decode and cnp::fieldTexts, never by these positions.
//
// Layout of a CNP, positions counted from 0:
//
//     S YY MM DD JJ NNN C
//     0 1  3  5  7  9   12
//
// S: sex and century, YY: year, MM: month, DD: day, JJ: county code,
// NNN: registry number, C: control digit.
#pragma once

#include <cstddef>
#include <string_view>

namespace cnp {

inline constexpr std::size_t length = 13;

// Position and width of every field inside the 13-character text.
struct Field {
    std::size_t position;
    std::size_t width;
};
inline constexpr Field sexField{0, 1};
inline constexpr Field yearField{1, 2};
inline constexpr Field monthField{3, 2};
inline constexpr Field dayField{5, 2};
inline constexpr Field countyField{7, 2};
inline constexpr Field registryField{9, 3};
inline constexpr Field controlField{12, 1};

// Weights of the twelve leading characters in the control digit.
inline constexpr std::string_view controlKey = "279146358279";

// Control digit of a weighted sum: its remainder by 11 (truncating toward
// zero), a remainder of 10 giving 1.
constexpr int controlDigitOfSum(int sum)
{
    const int remainder = sum % 11;
    return remainder == 10 ? 1 : remainder;
}

// Control digit of twelve characters, each counted by its code minus '0'.
constexpr int controlDigitOfTwelve(std::string_view twelve)
{
    int sum = 0;
    for (std::size_t i = 0; i < controlKey.size(); ++i)
        sum += (static_cast<signed char>(twelve[i]) - '0') * (controlKey[i] - '0');
    return controlDigitOfSum(sum);
}

// Gregorian leap year: divisible by 4, except centuries not divisible by 400.
// For a multiple of 4, "not a century" is "not a multiple of 25", and "a
// multiple of 400" is "a multiple of 16"; so one division is enough, and the
// bitwise operators leave no branch to mispredict.
constexpr bool isLeapYear(int year)
{
    return ((year & 3) == 0) & ((year % 25 != 0) | ((year & 15) == 0));
}

// Days of each month in a common year, indexed by month number.
inline constexpr int daysInCommonYear[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days in a month of a year; 0 for a month outside 1..12.
constexpr int monthLength(int month, int year)
{
    // An unknown month reads element 0; the multiplication keeps this free
    // of branches, which a mix of valid and invalid texts would mispredict.
    const bool known = (month >= 1) & (month <= 12);
    return daysInCommonYear[month * known] + ((month == 2) & isLeapYear(year));
}

// Century (1800, 1900 or 2000) that a first digit encodes: 1 and 2 the
// 1900s, 3 and 4 the 1800s, 5 and 6 the 2000s; 0 for a first digit that
// carries no century: 0 (no person), 7 and 8 (foreign residents) and 9
// (the tax number of a non-resident, NIF).
inline constexpr int centuryOfDigit[10] = {0, 1900, 1900, 1800, 1800, 2000, 2000, 0, 0, 0};

constexpr int centuryOf(int firstDigit)
{
    const bool digit = (firstDigit >= 0) & (firstDigit <= 9);
    return centuryOfDigit[firstDigit * digit];
}

// The century against which the birth date is judged. Without a century
// (7, 8, 9) a day is accepted when it exists in the 1900s or in the 2000s;
// every day of a year 19YY exists in 20YY as well (2000 is a leap year,
// 1900 is not), so the 2000s judge it. Python-stdnum takes 7 to 9 as the
// 1900s and refuses 29 February of year 00.
inline constexpr int ruleCenturyOfDigit[10] = {2000, 1900, 1900, 1800, 1800, 2000, 2000, 2000, 2000, 2000};

constexpr int ruleCenturyOf(int firstDigit)
{
    const bool digit = (firstDigit >= 0) & (firstDigit <= 9);
    return ruleCenturyOfDigit[firstDigit * digit];
}

}  // namespace cnp
