// County names as people type them: in any letter case, with or without
// the Romanian diacritics (ă â î ș ț, and the cedilla forms ş ţ that older
// keyboards write), with a space, a hyphen or a comma between words; the
// counties' abbreviations of car plates (CJ, IS); Bucharest's sectors as
// "Sector 1", "Sectorul 1" or "Bucuresti Sector 1". The generator's option
// county reads them; the program's column names are folded as county names
// are. Not part of the installed headers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cnp {

// The name reduced to what matching compares: ASCII lower case, each
// diacritic letter its base letter, spaces, hyphens and underscores one
// hyphen, as is a comma with the spaces around it. "Bistrița Năsăud" and
// "BISTRITA-NASAUD" give "bistrita-nasaud".
std::string foldedCountyName(std::string_view name);

// The code of the county of that name in the table, of that abbreviation
// (the first code that carries it: B is Bucuresti, 40, as the name is), or
// of that sector of Bucharest (41 to 46).
std::optional<int> countyCodeNamed(std::string_view name);

// The table's name nearest to a mistyped one, when one is close.
std::optional<std::string> countyNameNear(std::string_view name);

}  // namespace cnp
