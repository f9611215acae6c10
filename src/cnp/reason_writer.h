// The reasons written into a caller's buffer, without allocating: `cnp
// validate` writes one for every invalid line. Not part of the installed
// headers; cnp::reason is built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <cnp/reason.h>

namespace cnp::detail {

// Room that writeReason needs at most: the longest sentence with the
// longest numbers and a character of four bytes.
inline constexpr std::size_t reasonCapacity = 192;

// Writes cnp::reason(check, text, language) to out[0..reasonCapacity) and
// returns its length.
std::size_t writeReason(const Check& check, std::string_view text, char* out, Language language);

// Writes cnp::reasonAsTyped(check, typed, language) to out[0..reasonCapacity)
// and returns its length; compacted == cnp::compact(typed).
std::size_t writeReasonAsTyped(const Check& check, std::string_view compacted, std::string_view typed, char* out,
                               Language language);

// Writes the reason of a text of `characters` characters, not 13, to
// out[0..reasonCapacity) and returns its length: what writeReason says of
// a text whose characters were counted as it streamed by.
std::size_t writeLengthReason(std::uint64_t characters, char* out, Language language);

// What Romanian puts between a number and its noun: " de " from 20 on,
// unless the number ends in 01 to 19 ("20 de caractere", "101 caractere"),
// else " ".
std::string_view romanianCountJoiner(std::uint64_t count);

}  // namespace cnp::detail

namespace cnp::detail {

// What the separator at `position` (see cnp::separatorLength) is called:
// "space", "tab", "line end", "dash", "no-break space" or "Unicode dash";
// in Romanian with its article, "spatiul", "tabul", "sfarsitul de rand",
// "cratima", "spatiul neseparabil", "linia Unicode".
std::string_view separatorName(std::string_view text, std::size_t position,
                               Language language = Language::english);

}  // namespace cnp::detail
