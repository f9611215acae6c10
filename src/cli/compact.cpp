/*
 * Removes the spaces, tabs and dashes that --compact drops, counting them first so that a text
 * without any is returned uncopied.
 */
#include "compact.h"

namespace cli {

std::size_t countRemovedByCompact(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text)
        count += removedByCompact(c);
    return count;
}

std::string_view compactText(std::string_view text, std::string& buffer)
{
    if (countRemovedByCompact(text) == 0)
        return text;
    buffer.clear();
    for (char c : text)
        if (!removedByCompact(c))
            buffer += c;
    return buffer;
}

}  // namespace cli
