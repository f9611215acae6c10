#include "judgedtext.h"

#include <algorithm>

namespace gui {

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '-';
}

}  // namespace

std::string judgedText(std::string_view typed)
{
    std::string judged(typed);
    judged.erase(std::remove_if(judged.begin(), judged.end(), isSeparator), judged.end());
    return judged;
}

}  // namespace gui
