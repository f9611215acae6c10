// Names a user types: format names, and the nearest known name for a
// mistyped one ("did you mean ...", the library's nearest_name.h).
#pragma once

#include <optional>
#include <string_view>

#include "nearest_name.h"
#include "record.h"

namespace cli {

using cnp::asciiLower;
using cnp::closestName;
using cnp::editDistance;

// "text", "json" or "csv" in any letter case, and only those names.
std::optional<Format> formatNamed(std::string_view name);

}  // namespace cli
