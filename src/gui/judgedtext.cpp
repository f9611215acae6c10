#include "judgedtext.h"

#include <algorithm>

#include <cnp/compact.h>

namespace gui {

namespace {

// Besides the separators the library's compact removes, a paste brings
// the line ends and other white space of the cell or line it came from.
bool isDropped(char c)
{
    return cnp::isSeparator(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string judgedText(std::string_view typed)
{
    std::string judged(typed);
    judged.erase(std::remove_if(judged.begin(), judged.end(), isDropped), judged.end());
    return judged;
}

}  // namespace gui
