#include "compact.h"

namespace cnp {

std::string compact(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (!isSeparator(c))
            kept += c;
    return kept;
}

}  // namespace cnp
