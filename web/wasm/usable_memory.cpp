// The WebAssembly stand-in for src/cnp/usable_memory.cpp: a module has no
// /proc, cgroups or resource limits, only its linear memory, which grows up
// to the maximum it was built with. What it may still take is that maximum
// less the heap in use, so that a unique generator too large for it is
// refused with a message instead of aborting the module.
#include "usable_memory.h"

#include <cstdio>
#include <stdexcept>

#include <emscripten/heap.h>
#include <malloc.h>

namespace cnp {

MemoryBound usableMemory(const MemorySources&)
{
    const std::uint64_t maximum = emscripten_get_heap_max();
    const std::uint64_t inUse = static_cast<std::uint64_t>(mallinfo().uordblks);
    return MemoryBound{maximum > inUse ? maximum - inUse : 0, "the WebAssembly memory"};
}

void requireMemory(std::uint64_t bytes, const MemorySources& sources)
{
    const MemoryBound bound = usableMemory(sources);
    if (bytes > bound.bytes)
        throw std::length_error("it needs " + memoryText(bytes) + ", and " + bound.limit +
                                " leaves " + memoryText(bound.bytes));
}

std::string memoryText(std::uint64_t bytes)
{
    constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
    const std::uint64_t mebibytes = (bytes + mebibyte - 1) / mebibyte;
    if (mebibytes < 10 * 1024)
        return std::to_string(mebibytes) + " MiB";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / (1024.0 * mebibyte));
    return text;
}

}  // namespace cnp
