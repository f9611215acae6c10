// The window's own view of the county table: an ordered map from name to
// code, whose byte-wise order of names is the order of the county list
// ("Braila" before "Brasov"), and the word shown for a field that cannot
// be decoded. GTK-free.
#pragma once

#include <map>
#include <string>

namespace gui {

// The text shown for a field that cannot be decoded.
inline constexpr const char* errorText = "Eroare";

// County name to code, filled from cnp::countyTable in code order.
std::map<std::string, int> makeCountyCodes();

}  // namespace gui
