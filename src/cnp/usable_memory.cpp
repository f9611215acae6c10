/*
 * Computes how many bytes the process may still take as the smallest headroom among several
 * limits, each tagged with text that names it for the user. usableMemory reads the cgroup
 * hierarchy first and takes resident memory off that figure. It then weighs the address-space and
 * data limits and physical memory, each already less its own usage. keepTighter is the one place
 * the bound shrinks, so whichever limit leaves the least wins, and the first one found wins a tie.
 */
#include "usable_memory.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

namespace cnp {
namespace {

// Strictly smaller only: an equal bound keeps the limit named first.
void keepTighter(MemoryBound& bound, std::uint64_t bytes, const std::string& limit)
{
    if (bytes < bound.bytes) {
        bound.bytes = bytes;
        bound.limit = limit;
    }
}

// A missing or unreadable file yields an empty string, which readLimit then rejects.
std::string firstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// A number of bytes as the cgroup files write it; "max" and a missing file
// give no limit, and so do the first version's values near 2^63.
bool readLimit(const std::string& path, std::uint64_t& bytes)
{
    const std::string text = firstLine(path);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    // "max" and an empty line fail the parse, and the 2^62 cut drops the huge values near 2^63
    // that mean no limit.
    return error == std::errc() && end != text.data() && bytes < (std::uint64_t{1} << 62);
}

// The group and each of its ancestors, up to the root: a limit on any of
// them holds for the process.
void keepCgroupLimits(MemoryBound& bound, const std::string& directory, std::string group,
                      const char* file)
{
    // Walks upward: "/user.slice/session" reads its own file, then "/user.slice", then the root
    // (an empty group, so directory + "/" + file), and stops after the root.
    for (;;) {
        std::uint64_t bytes = 0;
        if (readLimit(directory + group + "/" + file, bytes))
            keepTighter(bound, bytes,
                        "the memory cgroup " + (group.empty() ? "/" : group) + " (" + file + ")");
        if (group.empty())
            return;
        // Cutting at the last '/' moves to the parent; "/user.slice" becomes empty, which is the
        // root.
        group.erase(group.rfind('/'));
    }
}

// /proc/self/cgroup: "0::/path" for the unified hierarchy, "4:memory:/path"
// for the memory controller of the first version.
void keepCgroupLimits(MemoryBound& bound, const MemorySources& sources)
{
    std::ifstream cgroups(sources.processCgroups);
    for (std::string line; std::getline(cgroups, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        // Lines without two colons are skipped; only the first two colons are searched, so the
        // path after the second may hold more.
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string group = line.substr(second + 1);
        // The root "/" becomes empty so that the walk over ancestors ends on it and names it "/".
        if (group == "/")
            group.clear();
        // Unified hierarchy only: hierarchy id 0 with an empty controller list.
        if (line.compare(0, first, "0") == 0 && controllers.empty())
            keepCgroupLimits(bound, sources.cgroupRoot, group, "memory.max");
        std::istringstream names(controllers);
        // A first-version line can list several controllers, as in "4:cpu,memory:/x"; only a
        // "memory" entry reads a limit, under cgroupRoot/memory.
        for (std::string name; std::getline(names, name, ',');) {
            if (name == "memory")
                keepCgroupLimits(bound, sources.cgroupRoot + "/memory", group, "memory.limit_in_bytes");
        }
    }
}

// A "VmSize:   3896 kB" line of /proc/self/status, in bytes; 0 when missing.
std::uint64_t statusBytes(const std::string& path, const std::string& key)
{
    std::ifstream status(path);
    for (std::string line; std::getline(status, line);) {
        // The key must be followed directly by its colon, so a key cannot match a longer one that
        // starts with it.
        if (line.compare(0, key.size() + 1, key + ":") != 0)
            continue;
        std::istringstream fields(line.substr(key.size() + 1));
        std::uint64_t kilobytes = 0;
        fields >> kilobytes;
        // The kB figure times 1024: "VmRSS:   3896 kB" gives 3989504; a number that fails to parse
        // gives 0.
        return kilobytes * 1024;
    }
    return 0;
}

std::uint64_t lessUsed(std::uint64_t limit, std::uint64_t used)
{
    // Saturates at 0 when usage meets or passes the limit, instead of wrapping round.
    return limit > used ? limit - used : 0;
}

void keepResourceLimit(MemoryBound& bound, int resource, std::uint64_t used, const std::string& limit)
{
    rlimit current{};
    // A failed call or an unlimited soft limit adds no bound; only the soft limit rlim_cur is
    // weighed.
    if (getrlimit(resource, &current) != 0 || current.rlim_cur == RLIM_INFINITY)
        return;
    keepTighter(bound, lessUsed(static_cast<std::uint64_t>(current.rlim_cur), used), limit);
}

}  // namespace

MemoryBound usableMemory(const MemorySources& sources)
{
    MemoryBound bound;
    keepCgroupLimits(bound, sources);
    // Only a cgroup can have set a limit at this point, so resident memory comes off the cgroup
    // figure alone, before any later limit can replace it.
    if (!bound.limit.empty())
        bound.bytes = lessUsed(bound.bytes, statusBytes(sources.processStatus, "VmRSS"));
    if (sources.resourceLimits) {
        keepResourceLimit(bound, RLIMIT_AS, statusBytes(sources.processStatus, "VmSize"),
                          "the address-space limit (ulimit -v)");
        keepResourceLimit(bound, RLIMIT_DATA, statusBytes(sources.processStatus, "VmData"),
                          "the data limit (ulimit -d)");
    }
    if (sources.physicalMemory) {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        // Both sysconf values must be positive; a failed call returns -1 and leaves physical
        // memory out.
        if (pages > 0 && pageSize > 0)
            keepTighter(bound,
                        lessUsed(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize),
                                 statusBytes(sources.processStatus, "VmRSS")),
                        "the physical memory");
    }
    return bound;
}

}  // namespace cnp
