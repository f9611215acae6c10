// How much memory this process may still take, read from every limit that
// can stop it: the memory cgroup it runs in (memory.max, or
// memory.limit_in_bytes under the first cgroup version) and each of its
// ancestors, the address-space and data limits (ulimit -v, ulimit -d) and
// the machine's physical memory, each less what the process already holds
// of it (resident memory, address space, data). A
// table larger than that is refused up front with a clear message, instead
// of the process being killed part way without a word.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace cnp {

// Where the limits are read from. Tests point them at files of their own.
struct MemorySources {
    std::string processCgroups = "/proc/self/cgroup";
    std::string cgroupRoot = "/sys/fs/cgroup";
    std::string processStatus = "/proc/self/status";
    bool resourceLimits = true;  // getrlimit(RLIMIT_AS, RLIMIT_DATA)
    bool physicalMemory = true;  // sysconf(_SC_PHYS_PAGES)
};

// The tightest limit: how many bytes it leaves, and what it is, as a user
// would look it up ("the memory cgroup /user.slice (memory.max)").
struct MemoryBound {
    std::uint64_t bytes = UINT64_MAX;
    std::string limit;  // empty: nothing limits the process
};

MemoryBound usableMemory(const MemorySources& sources = {});

// Empty when `bytes` fit in the usable memory; else the message that names
// both: "it needs 512.0 MiB, and the address-space limit (ulimit -v) leaves
// 511.7 MiB". A count of bytes too large for 64 bits is given as a long
// double.
std::string memoryShortfall(long double bytes, const MemorySources& sources = {});

// Two sizes for people, each in its unit (MiB below 10 GiB, then GiB, TiB
// and so on: whole MiB, GiB with a decimal) and with as many more decimals
// as they need to differ: (512 MiB, 230.4 MiB) -> "512 MiB", "230 MiB";
// (512 MiB, 511.7 MiB) -> "512.0 MiB", "511.7 MiB"; sizes that differ by
// less than a thousandth of their unit in bytes.
std::pair<std::string, std::string> memoryTexts(long double larger, long double smaller);

}  // namespace cnp
