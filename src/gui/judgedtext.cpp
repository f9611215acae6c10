#include "judgedtext.h"

#include <algorithm>

#include <cnp/compact.h>

namespace gui {

namespace {

// Besides the separators the library's compact removes, a paste brings the
// vertical tabs and form feeds of the text it came from.
bool isOtherWhiteSpace(char c)
{
    return c == '\v' || c == '\f';
}

}  // namespace

std::string judgedText(std::string_view typed)
{
    std::string judged = cnp::compact(typed);
    judged.erase(std::remove_if(judged.begin(), judged.end(), isOtherWhiteSpace), judged.end());
    return judged;
}

}  // namespace gui
