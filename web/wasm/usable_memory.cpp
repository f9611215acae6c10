// The WebAssembly stand-in for src/cnp/usable_memory.cpp: a module has no
// /proc, cgroups or resource limits, only its linear memory, which grows up
// to the maximum it was built with. What it may still take is that maximum
// less the heap in use, so that a unique generator too large for it is
// refused with the library's message (memory_shortfall.cpp) instead of
// aborting the module.
#include "usable_memory.h"

#include <emscripten/heap.h>
#include <malloc.h>

namespace cnp {

MemoryBound usableMemory(const MemorySources&)
{
    const std::uint64_t maximum = emscripten_get_heap_max();
    const std::uint64_t inUse = static_cast<std::uint64_t>(mallinfo().uordblks);
    return MemoryBound{maximum > inUse ? maximum - inUse : 0, "the WebAssembly memory"};
}

}  // namespace cnp
