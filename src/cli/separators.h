// What --compact removes: the library's separators (cnp::separatorLength),
// and the no-break space of the single-byte code pages, the byte A0 that is
// no part of a UTF-8 character. Excel's "CSV" on a Windows set to Romanian
// is Windows-1250, where a no-break space is that byte alone (as in
// ISO 8859-2 and Windows-1252); in UTF-8 it only ever continues a
// character, so where it stands alone the text is not UTF-8 and the byte
// is that space.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <cnp/reason.h>

namespace cli {

// Whether text[position] is the byte A0 and no part of a well-formed UTF-8
// character.
bool isSingleByteNoBreakSpace(std::string_view text, std::size_t position);

// Bytes of the separator that starts at `position` of `text`, 0 when none
// starts there: cnp::separatorLength's, or 1 for a single-byte no-break
// space.
std::size_t separatorLength(std::string_view text, std::size_t position);

// A space, a tab or an ASCII dash: the separators that the hint of
// --compact names together.
constexpr bool isSpaceTabOrDash(char c)
{
    return c == ' ' || c == '\t' || c == '-';
}

// The text without its separators; every other byte stays.
//
//     compacted("1800101\xA0" "221144") == "1800101221144"
std::string compacted(std::string_view text);

// What the separator at `position` is called, in the library's words
// (cnp::detail::separatorName): a single-byte no-break space is named as
// U+00A0 is.
std::string_view separatorName(std::string_view text, std::size_t position, cnp::Language language);

}  // namespace cli
