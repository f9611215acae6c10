/*
 * Holds the county, other-code, abbreviation and month tables as compile-time constants and
 * answers lookups on them. Names by code come from namesByCode, a 100-slot array filled from both
 * code lists when the library is compiled, so countyName costs one bounds check and one index.
 * Abbreviations instead scan countyTable, whose order they share index for index. The control
 * digit and the month length forward to the inline rules of rules.h, so these answers come from
 * the same computation as the judge's.
 */
#include <cnp/tables.h>

#include "rules.h"

namespace cnp {
namespace {

// The tables are written once, here, as constants, so that the names by
// code below are made of them when the library is compiled.
constexpr std::array<County, 48> counties{{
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

// Codes outside the county list that still carry a name; the boolean is stored as given and is not
// read in this file.
constexpr std::array<OtherCode, 7> otherCodes{{
    {47, "Bucuresti-7", false},
    {48, "Bucuresti-8", false},
    {70, "Orice judet", true},
    {80, "Strainatate", true},
    {81, "Strainatate", true},
    {82, "Strainatate", true},
    {83, "Strainatate", true},
}};

// Every code a CNP can write, 0 to 99, with its name, absent for a code
// without one. Decoding looks a name up here for every text.
constexpr std::size_t codesWritten = 100;
// Both lists go into one array, and their codes never collide (1 to 46, 51 and 52 against 47, 48,
// 70 and 80 to 83), so the order of the two loops changes nothing; every other slot, 0 included,
// stays empty.
constexpr std::array<std::optional<std::string_view>, codesWritten> namesByCode = [] {
    std::array<std::optional<std::string_view>, codesWritten> names{};
    for (const County& county : counties)
        names[static_cast<std::size_t>(county.code)] = std::optional<std::string_view>(county.name);
    for (const OtherCode& other : otherCodes)
        names[static_cast<std::size_t>(other.code)] = std::optional<std::string_view>(other.name);
    return names;
}();

}  // namespace

const std::array<County, 48> countyTable = counties;

// Parallel to countyTable: entry i abbreviates countyTable[i], so the two must keep the same
// order; codes 40 to 46 all give "B".
const std::array<const char*, 48> countyAbbreviations{{
    "AB", "AR", "AG", "BC", "BH", "BN", "BT", "BV", "BR", "BZ",
    "CS", "CJ", "CT", "CV", "DB", "DJ", "GL", "GJ", "HR", "HD",
    "IL", "IS", "IF", "MM", "MH", "MS", "NT", "OT", "PH", "SM",
    "SJ", "SB", "SV", "TR", "TM", "TL", "VS", "VL", "VN",
    "B", "B", "B", "B", "B", "B", "B", "CL", "GR",
}};

const std::array<OtherCode, 7> otherCodeTable = otherCodes;

// Element 0 is empty so that a month number from 1 to 12 indexes its name directly.
const std::array<const char*, 13> monthNames{{
    "", "Ianuarie", "Februarie", "Martie", "Aprilie", "Mai", "Iunie",
    "Iulie", "August", "Septembrie", "Octombrie", "Noiembrie", "Decembrie",
}};

const char* sexName(Sex sex)
{
    // Any value other than Sex::male gives the female name.
    return sex == Sex::male ? "Masculin" : "Feminin";
}

std::optional<std::string_view> countyName(int code)
{
    // Negative codes and codes of 100 or more return empty before the array is indexed;
    // countyName(53) passes this check but finds an empty slot.
    if (code < 0 || static_cast<std::size_t>(code) >= codesWritten)
        return std::nullopt;
    return namesByCode[static_cast<std::size_t>(code)];
}

std::optional<std::string_view> countyAbbreviation(int code)
{
    // A linear scan, so the codes of otherCodeTable find no abbreviation; code 40 sits at index 39
    // and gives "B".
    for (std::size_t i = 0; i < countyTable.size(); ++i)
        if (countyTable[i].code == code)
            return countyAbbreviations[i];
    return std::nullopt;
}

bool inCountyTable(int code)
{
    for (const County& county : countyTable)
        if (county.code == code)
            return true;
    return false;
}

std::optional<int> controlDigit(std::string_view twelve)
{
    // Only exactly twelve characters are weighed; for "180010122114" the weighted sum is 136,
    // whose remainder by 11 is 4.
    if (twelve.size() != controlKey.size())
        return std::nullopt;
    return controlDigitOfTwelve(twelve);
}

int daysInMonth(int month, int year)
{
    return monthLength(month, year);
}

int firstDigitFor(Sex sex, int year)
{
    const int femaleOffset = sex == Sex::male ? 0 : 1;
    // Any year before 1900 gives 3 or 4, 1900 to 1999 gives 1 or 2, and later years 5 or 6; a
    // woman born in 1985 gets 2.
    if (year < 1900)
        return 3 + femaleOffset;
    if (year < 2000)
        return 1 + femaleOffset;
    return 5 + femaleOffset;
}

}  // namespace cnp
