// --compact: the separators people type inside a CNP ("1800101 221144",
// "1800101-221144"), removed before the text is judged, as python-stdnum's
// compact() removes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

inline bool removedByCompact(char c)
{
    return c == ' ' || c == '\t' || c == '-';
}

std::size_t countRemovedByCompact(std::string_view text);

// The text without spaces, tabs and dashes: `text` itself when it has none,
// else a copy in `buffer`.
std::string_view compactText(std::string_view text, std::string& buffer);

}  // namespace cli
