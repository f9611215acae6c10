// Reference data of the Romanian personal numeric code (CNP) and the small
// computations every part of the program shares: the county table, the month
// names, the control key and the control digit, month lengths and centuries.
//
// Layout of a CNP, positions counted from 0:
//
//     S YY MM DD JJ NNN C
//     0 1  3  5  7  9   12
//
// S: sex and century, YY: year, MM: month, DD: day, JJ: county code,
// NNN: registry number, C: control digit.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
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

struct County {
    int code;
    const char* name;
};

// The one county table of the program, in code order. Codes 47 to 50 belong
// to no county.
inline constexpr std::array<County, 48> countyTable{{
    {1, "Alba"},          {2, "Arad"},         {3, "Arges"},
    {4, "Bacau"},         {5, "Bihor"},        {6, "Bistrita-Nasaud"},
    {7, "Botosani"},      {8, "Brasov"},       {9, "Braila"},
    {10, "Buzau"},        {11, "Caras-Severin"}, {12, "Cluj"},
    {13, "Constanta"},    {14, "Covasna"},     {15, "Dambovita"},
    {16, "Dolj"},         {17, "Galati"},      {18, "Gorj"},
    {19, "Harghita"},     {20, "Hunedoara"},   {21, "Ialomita"},
    {22, "Iasi"},         {23, "Ilfov"},       {24, "Maramures"},
    {25, "Mehedinti"},    {26, "Mures"},       {27, "Neamt"},
    {28, "Olt"},          {29, "Prahova"},     {30, "Satu Mare"},
    {31, "Salaj"},        {32, "Sibiu"},       {33, "Suceava"},
    {34, "Teleorman"},    {35, "Timis"},       {36, "Tulcea"},
    {37, "Vaslui"},       {38, "Valcea"},      {39, "Vrancea"},
    {40, "Bucuresti"},    {41, "Bucuresti-1"}, {42, "Bucuresti-2"},
    {43, "Bucuresti-3"},  {44, "Bucuresti-4"}, {45, "Bucuresti-5"},
    {46, "Bucuresti-6"},  {51, "Calarasi"},    {52, "Giurgiu"},
}};

// Codes that name no county but are written in real CNPs. Each has a name
// that decoding shows; the generator draws none of them, and the window's
// county list does not offer them.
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
inline constexpr std::array<OtherCode, 7> otherCodeTable{{
    {47, "Bucuresti-7", false},
    {48, "Bucuresti-8", false},
    {70, "Orice judet", true},
    {80, "Strainatate", true},
    {81, "Strainatate", true},
    {82, "Strainatate", true},
    {83, "Strainatate", true},
}};

// Month names indexed directly by month number; element 0 is never shown.
inline constexpr std::array<const char*, 13> monthNames{{
    "", "Ianuarie", "Februarie", "Martie", "Aprilie", "Mai", "Iunie",
    "Iulie", "August", "Septembrie", "Octombrie", "Noiembrie", "Decembrie",
}};

// Weights of the twelve leading characters in the control digit.
inline constexpr std::string_view controlKey = "279146358279";

// The text shown for a field that cannot be decoded.
inline constexpr const char* errorText = "Eroare";

// County name to code, filled from countyTable in code order. A std::map
// orders the names byte-wise, which is the order the county list shows
// ("Braila" before "Brasov").
std::map<std::string, int> makeCountyCodes();

// Name of the county with this code from countyTable or otherCodeTable, or
// nullptr for a code that neither holds (0, 49, 50, 53 to 69, 71 to 79, 84
// to 99).
//
//     countyName(22) == "Iasi", countyName(70) == "Orice judet",
//     countyName(49) == nullptr
const char* countyName(int code);

// Whether the code is one of the 48 of countyTable, the codes the generator
// writes.
bool inCountyTable(int code);

// Control digit of a weighted sum: its remainder by 11 (truncating toward
// zero), a remainder of 10 giving 1.
constexpr int controlDigitOfSum(int sum)
{
    const int remainder = sum % 11;
    return remainder == 10 ? 1 : remainder;
}

// Control digit of exactly twelve characters, or -1 for any other length.
// Characters are not checked for being digits: each counts by its code
// minus '0', bytes of 128 and above as negative values, so such a text can
// give a negative digit.
//
//     controlDigit("000000000000") == 0
//     controlDigit("500000000000") == 1   (sum 10, remainder 10)
//     controlDigit("090000000000") == 8   (sum 63)
//
// This and the small functions below are inline: the validator of the
// command-line program calls them for every line of its input.
constexpr int controlDigit(std::string_view twelve)
{
    if (twelve.size() != controlKey.size())
        return -1;
    int sum = 0;
    for (std::size_t i = 0; i < twelve.size(); ++i)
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
constexpr int daysInMonth(int month, int year)
{
    // An unknown month reads element 0; the multiplication keeps this free
    // of branches, which a mix of valid and invalid texts would mispredict.
    const bool known = (month >= 1) & (month <= 12);
    return daysInCommonYear[month * known] + ((month == 2) & isLeapYear(year));
}

// The birth years a first digit can carry: 3 and 4 from 1800, 5 and 6 up
// to 2099.
inline constexpr int firstBirthYear = 1800;
inline constexpr int lastBirthYear = 2099;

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

// First digit written for a person of this sex born in this year.
int firstDigitFor(bool male, int year);

}  // namespace cnp
