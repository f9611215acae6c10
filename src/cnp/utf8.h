// Characters of UTF-8 text as a reader counts them, for the sentences that
// name a character by its place. Not part of the installed headers.
#pragma once

#include <cstddef>
#include <string_view>

namespace cnp::detail {

// Bytes of the character that starts at `position`: the length of a
// well-formed UTF-8 sequence there, or 1 for a byte that starts none (a
// stray continuation byte, a cut or overlong sequence, a surrogate), which
// a reader sees as one character of its own.
std::size_t characterLength(std::string_view text, std::size_t position);

// Characters of the text, counted as characterLength cuts them.
std::size_t characterCount(std::string_view text);

}  // namespace cnp::detail
