// Latin letters written decomposed, a letter and then a combining mark, as
// macOS writes names (Unicode's NFD), composed into the one character that
// NFC and most programs write, so that the two spellings of a name compare
// equal: "Adresa" and U+0306 becomes "Adres\u0103" (Adresă).
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The text with every letter of Latin-1 and Latin Extended-A, and the
// Romanian \u0218 \u0219 \u021A \u021B (comma below), that is written as
// an ASCII letter and one combining mark composed into that letter; every
// other byte as it is.
std::string composedLatin(std::string_view text);

}  // namespace cli
