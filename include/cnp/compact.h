// Cleaning a CNP as people write it before judging it. Thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <cnp/export.h>

namespace cnp {

// Bytes of the separator that starts at `position` of `text`, 0 when none
// starts there: space, tab, ASCII dash, carriage return and line feed, the
// no-break spaces U+00A0 and U+202F, the Unicode hyphens and dashes U+2010
// to U+2015 and the minus sign U+2212, written in UTF-8.
//
//     separatorLength("1 8", 1) == 1
//     separatorLength("1\u00A08", 1) == 2
//     separatorLength("1\u20138", 1) == 3      (en dash)
//     separatorLength("1\u00A08", 2) == 0      (inside the no-break space)
CNP_EXPORT std::size_t separatorLength(std::string_view text, std::size_t position);

// The text without its separators (see separatorLength); every other byte
// stays, so a text that was not a CNP still fails the check afterwards.
// Python-stdnum's compact removes only spaces and ASCII hyphens and strips
// the white space around the text.
//
//     cnp::compact("1 800101 221144") == "1800101221144"
//     cnp::compact("180-01-01\t22-1144") == "1800101221144"
//     cnp::compact("1800101221144\u00A0") == "1800101221144"
//     cnp::compact("18001O1221144") == "18001O1221144"   (a letter O stays)
CNP_EXPORT std::string compact(std::string_view text);

}  // namespace cnp
