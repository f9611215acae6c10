/*
 * Maps a format name a user typed to its Format, ignoring letter case.
 */
#include "names.h"

namespace cli {

std::optional<Format> formatNamed(std::string_view name)
{
    // Lowering first lets "JSON" and "Csv" match.
    const std::string lowered = asciiLower(name);
    if (lowered == "text")
        return Format::text;
    if (lowered == "json")
        return Format::json;
    if (lowered == "csv")
        return Format::csv;
    return std::nullopt;
}

}  // namespace cli
