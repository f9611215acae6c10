// County names as people type them: in any letter case, with or without
// the Romanian diacritics (ă â î ș ț, and the cedilla forms ş ţ that older
// keyboards write), with a space or a hyphen between words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The name reduced to what matching compares: ASCII lower case, each
// diacritic letter its base letter, spaces, hyphens and underscores one
// hyphen. "Bistrița Năsăud" and "BISTRITA-NASAUD" give "bistrita-nasaud".
std::string foldedCountyName(std::string_view name);

// The code of the county of that name in the table.
std::optional<int> countyCodeNamed(std::string_view name);

// The table's name nearest to a mistyped one, when one is close.
std::optional<std::string> countyNameNear(std::string_view name);

// What to tell a user whose name matches no county: "no such county; did
// you mean Cluj? ..." with the nearest name when there is one.
std::string unknownCountyMessage(std::string_view name);

}  // namespace cli
