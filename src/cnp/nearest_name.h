// The nearest known name for a mistyped one ("did you mean ..."), for the
// library's county names and the program's commands, options and formats.
// Not part of the installed headers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cnp {

// ASCII letters lowered; other bytes kept.
std::string asciiLower(std::string_view text);

// Edits (insertions, deletions, substitutions, swaps of two neighbours) that
// turn one text into the other.
std::size_t editDistance(std::string_view a, std::string_view b);

// The candidate nearest to a mistyped name: one that starts with it, or one
// within two edits (one for a name of up to four letters). Ties go to the
// first candidate. Letter case is ignored.
std::optional<std::string> closestName(std::string_view typed,
                                       const std::vector<std::string>& candidates);

}  // namespace cnp
