/*
 * Matches typed county names by folding the input and each table name to one form and comparing
 * them: full names first, then plate abbreviations, then Bucharest's sectors. For a near miss, it
 * folds every table name, takes closestName's pick and maps it back to the table's own spelling by
 * its position.
 */
#include "county_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include <cnp/tables.h>

#include "nearest_name.h"

namespace cnp {
namespace {

// The UTF-8 bytes of one diacritic letter and the ASCII letter it folds to.
struct Diacritic {
    std::string_view utf8;
    char base;
};

// Both cases of each letter; ș and ț also in their cedilla forms ş and ţ.
constexpr std::array<Diacritic, 14> diacritics{{
    {"\u0103", 'a'}, {"\u0102", 'a'},  // ă Ă
    {"\u00E2", 'a'}, {"\u00C2", 'a'},  // â Â
    {"\u00EE", 'i'}, {"\u00CE", 'i'},  // î Î
    {"\u0219", 's'}, {"\u0218", 's'},  // ș Ș
    {"\u015F", 's'}, {"\u015E", 's'},  // ş Ş
    {"\u021B", 't'}, {"\u021A", 't'},  // ț Ț
    {"\u0163", 't'}, {"\u0162", 't'},  // ţ Ţ
}};

bool isSeparator(char c)
{
    return c == ' ' || c == '-' || c == '_' || c == ',';
}

// The sector of "sector-3", "sectorul-3", "bucuresti-sector-3" or
// "bucuresti-sectorul-3", folded: 1 to 6, or 0 for another name.
int sectorNamed(std::string_view folded)
{
    constexpr std::string_view city = "bucuresti-";
    // The city prefix is optional, so "sector-3" and "bucuresti-sector-3" both reach the loop as
    // "sector-3".
    if (folded.substr(0, city.size()) == city)
        folded.remove_prefix(city.size());
    for (std::string_view word : {"sector-", "sectorul-", "sector", "sectorul"}) {
        // The word must be followed by exactly one digit from 1 to 6: "sector3" matches "sector",
        // while "sector-7" gives 0.
        if (folded.size() == word.size() + 1 && folded.substr(0, word.size()) == word &&
            folded.back() >= '1' && folded.back() <= '6')
            return folded.back() - '0';
    }
    return 0;
}

// Sectors 1 to 6 take the codes 41 to 46, counting on from this one.
constexpr int bucharestCode = 40;

}  // namespace

std::string foldedCountyName(std::string_view name)
{
    std::string folded;
    std::size_t at = 0;
    while (at < name.size()) {
        bool replaced = false;
        for (const Diacritic& letter : diacritics) {
            // Diacritics are tried before the single bytes, so their multibyte sequences are never
            // split.
            if (name.compare(at, letter.utf8.size(), letter.utf8) == 0) {
                folded += letter.base;
                at += letter.utf8.size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        const char c = name[at++];
        if (isSeparator(c)) {
            // A run of separators becomes one hyphen, so "Bistrița , Năsăud" gives
            // "bistrita-nasaud"; a leading or trailing one still leaves a hyphen.
            if (folded.empty() || folded.back() != '-')
                folded += '-';
            continue;
        }
        // Only ASCII capitals are lowered; every other byte is copied as it is.
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

std::optional<int> countyCodeNamed(std::string_view name)
{
    const std::string folded = foldedCountyName(name);
    for (const County& county : countyTable)
        if (foldedCountyName(county.name) == folded)
            return county.code;
    // Relies on countyAbbreviations lining up with countyTable by index; the first match wins.
    for (std::size_t i = 0; i < countyTable.size(); ++i)
        if (foldedCountyName(countyAbbreviations[i]) == folded)
            return countyTable[i].code;
    if (const int sector = sectorNamed(folded))
        return bucharestCode + sector;
    return std::nullopt;
}

std::optional<std::string> countyNameNear(std::string_view name)
{
    std::vector<std::string> folded;
    for (const County& county : countyTable)
        folded.push_back(foldedCountyName(county.name));
    const std::optional<std::string> near = closestName(foldedCountyName(name), folded);
    if (!near)
        return std::nullopt;
    // folded is built in countyTable's order, so the index of the nearest name is the index of its
    // county.
    const auto at = std::find(folded.begin(), folded.end(), *near) - folded.begin();
    return std::string(countyTable[static_cast<std::size_t>(at)].name);
}

}  // namespace cnp
