/*
 * Finds the separators that --compact removes: the library's, plus a lone A0 byte that no UTF-8
 * character before it reaches into. compacted drops them byte by byte, and separatorName names
 * them.
 */
#include "separators.h"

#include <cnp/compact.h>

#include "reason_writer.h"
#include "utf8.h"

namespace cli {

bool isSingleByteNoBreakSpace(std::string_view text, std::size_t position)
{
    if (position >= text.size() || static_cast<unsigned char>(text[position]) != 0xA0)
        return false;
    // A character of up to four bytes that starts at most three before it
    // and holds it.
    for (std::size_t back = 1; back <= 3 && back <= position; ++back)
        if (cnp::detail::characterLength(text, position - back) > back)
            return false;
    // When no earlier byte starts a character that reaches this byte, the A0 stands alone and
    // counts as the no-break space.
    return true;
}

std::size_t separatorLength(std::string_view text, std::size_t position)
{
    // The library's separators are tried first, so the lone A0 is checked only where none of them
    // starts.
    if (const std::size_t bytes = cnp::separatorLength(text, position))
        return bytes;
    return isSingleByteNoBreakSpace(text, position) ? 1 : 0;
}

std::string compacted(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    // Each byte that starts no separator is kept as it is, so any other byte that is not UTF-8
    // stays in the text.
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t separator = separatorLength(text, at)) {
            at += separator;
        } else {
            kept += text[at];
            ++at;
        }
    }
    return kept;
}

std::string_view separatorName(std::string_view text, std::size_t position, cnp::Language language)
{
    // A lone A0 is named through the UTF-8 form of U+00A0 at position 0, since the byte itself is
    // not UTF-8.
    if (isSingleByteNoBreakSpace(text, position))
        return cnp::detail::separatorName("\u00A0", 0, language);
    return cnp::detail::separatorName(text, position, language);
}

}  // namespace cli
