#include "nearest_name.h"

#include <algorithm>

namespace cnp {

std::string asciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Optimal string alignment distance, one row of the table per letter of a
// plus the two rows before it for swaps.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> twoBack(b.size() + 1);
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], twoBack[j - 2] + 1);
        }
        twoBack.swap(previous);
        previous.swap(current);
    }
    return previous[b.size()];
}

std::optional<std::string> closestName(std::string_view typed,
                                       const std::vector<std::string>& candidates)
{
    const std::string lowered = asciiLower(typed);
    if (lowered.empty())
        return std::nullopt;
    const std::size_t allowed = lowered.size() <= 4 ? 1 : 2;
    std::optional<std::string> best;
    std::size_t bestDistance = allowed + 1;
    for (const std::string& candidate : candidates) {
        // No fewer edits than the lengths differ by: a long text is not
        // measured against every name.
        if (lowered.size() > candidate.size() + allowed)
            continue;
        const std::string name = asciiLower(candidate);
        const std::size_t distance =
            name.compare(0, lowered.size(), lowered) == 0 ? 0 : editDistance(lowered, name);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace cnp
