// The reasons written into a caller's buffer, without allocating: `cnp
// validate` writes one for every invalid line. Not part of the installed
// headers; cnp::reason is built on it.
#pragma once

#include <cstddef>
#include <string_view>

#include <cnp/reason.h>

namespace cnp::detail {

// Room that writeReason needs at most: the longest sentence with the
// longest numbers and a character of four bytes.
inline constexpr std::size_t reasonCapacity = 192;

// Writes cnp::reason(check, text, language) to out[0..reasonCapacity) and
// returns its length.
std::size_t writeReason(const Check& check, std::string_view text, char* out, Language language);

}  // namespace cnp::detail

namespace cnp::detail {

// What the separator at `position` (see cnp::separatorLength) is called:
// "space", "tab", "line end", "dash", "no-break space" or "Unicode dash".
std::string_view separatorName(std::string_view text, std::size_t position);

}  // namespace cnp::detail
