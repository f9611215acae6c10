// The words of a memory shortfall, apart from how the limits are read
// (usable_memory.cpp), which differs where there is no /proc.
#include <cstdio>
#include <iterator>

#include "usable_memory.h"

namespace cnp {

std::string memoryShortfall(long double bytes, const MemorySources& sources)
{
    const MemoryBound bound = usableMemory(sources);
    if (bytes <= static_cast<long double>(bound.bytes))
        return {};
    const auto [needed, left] = memoryTexts(bytes, static_cast<long double>(bound.bytes));
    return "it needs " + needed + ", and " + bound.limit + " leaves " + left;
}

namespace {

// MiB below 10 GiB, then GiB below 10 TiB, and so on; whole MiB, and one
// decimal in the larger units, unless more are asked for.
std::string sizeText(long double bytes, int moreDecimals)
{
    static const char* const units[] = {"MiB", "GiB", "TiB", "PiB", "EiB", "ZiB", "YiB"};
    long double unit = 1024.0L * 1024.0L;
    std::size_t named = 0;
    while (named + 1 < std::size(units) && bytes >= 10 * 1024 * unit) {
        unit *= 1024;
        ++named;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%.*Lf %s", (named == 0 ? 0 : 1) + moreDecimals, bytes / unit, units[named]);
    return text;
}

}  // namespace

std::pair<std::string, std::string> memoryTexts(long double larger, long double smaller)
{
    for (int moreDecimals = 0; moreDecimals <= 3; ++moreDecimals) {
        std::pair<std::string, std::string> texts{sizeText(larger, moreDecimals), sizeText(smaller, moreDecimals)};
        if (texts.first != texts.second)
            return texts;
    }
    auto inBytes = [](long double bytes) {
        char text[96];
        std::snprintf(text, sizeof text, "%.0Lf bytes", bytes);
        return std::string(text);
    };
    return {inBytes(larger), inBytes(smaller)};
}

}  // namespace cnp
