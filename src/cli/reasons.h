// Why a text is not a valid CNP: the library's English sentence, and the
// hint of this program's --compact where a separator is to blame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <cnp/validity.h>

#include "record.h"

namespace cli {

// Room that writeReason needs at most: the library's sentence and the hint.
inline constexpr std::size_t reasonCapacity = 256;

// Writes the reason why `text` failed its check, e.g. "31 April 1975 does
// not exist", to out[0..reasonCapacity) and returns its length; 0 for a
// valid text. Characters are UTF-8 characters, counted from 1. A length or
// character fault that a space, tab or dash takes part in says that
// --compact would remove it. Nothing is allocated, since validate writes
// one reason for every invalid line.
std::size_t writeReason(const cnp::Check& check, std::string_view text, char* out);

// The reason of a text too long to keep whole, from its counts: its
// length, with the hint of --compact when the separators are to blame.
std::size_t writeLongTextReason(const LongText& text, char* out);

}  // namespace cli
