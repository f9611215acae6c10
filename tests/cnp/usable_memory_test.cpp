/*
 * Finds the usable memory bound by pointing MemorySources at a temporary directory whose files
 * mimic the process's cgroup list, the cgroup hierarchy and the process status. Each test writes
 * only the files it needs, calls usableMemory or memoryShortfall, and checks both the byte count
 * and the text naming the limit that set it. memoryTexts is checked on its own for how two sizes
 * are printed so that they read differently. The last test reads the real system.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "usable_memory.h"

namespace {

namespace fs = std::filesystem;

// A scratch tree standing for /proc/self and /sys/fs/cgroup.
class FakeSystem {
public:
    FakeSystem()
    {
        // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the
        // directory, so each case of a loop gets a fresh tree.
        std::string pattern = (fs::temp_directory_path() / "cnp-memory-XXXXXX").string();
        root = mkdtemp(pattern.data());
        sources.processCgroups = root + "/cgroup";
        sources.cgroupRoot = root + "/sys";
        sources.processStatus = root + "/status";
        // With these two off, only the files under root can bound the result, which is why an
        // empty tree gives UINT64_MAX.
        sources.resourceLimits = false;
        sources.physicalMemory = false;
    }
    ~FakeSystem() { fs::remove_all(root); }

    void write(const std::string& path, const std::string& content) const
    {
        const fs::path file = root + "/" + path;
        // Parent directories are created first, since cgroup paths nest several levels deep.
        fs::create_directories(file.parent_path());
        std::ofstream(file) << content;
    }

    std::string root;
    cnp::MemorySources sources;
};

constexpr std::uint64_t mebibyte = 1 << 20;

TEST(UsableMemory, TheTightestCgroupOfTheUnifiedHierarchyOnTheWayToTheRoot)
{
    struct Case {
        const char* name;
        const char* ownMax;     // the process's own group
        const char* parentMax;  // its parent
        std::uint64_t bytes;
        const char* limit;
    } const cases[] = {
        {"own group limited", "1073741824\n", "max\n", 1024 * mebibyte,
         "the memory cgroup /user.slice/run-1.scope (memory.max)"},
        {"parent tighter", "1073741824\n", "536870912\n", 512 * mebibyte,
         "the memory cgroup /user.slice (memory.max)"},
        {"no limit anywhere", "max\n", "max\n", UINT64_MAX, ""},
        {"unreadable value", "lots\n", "", UINT64_MAX, ""},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        // The "0::" line marks the unified hierarchy; its path is looked up under cgroupRoot, and
        // each ancestor on the way to the root is read as well.
        system.write("cgroup", "0::/user.slice/run-1.scope\n");
        system.write("sys/user.slice/run-1.scope/memory.max", c.ownMax);
        // An empty parentMax leaves the parent's file absent, which limits nothing.
        if (*c.parentMax != '\0')
            system.write("sys/user.slice/memory.max", c.parentMax);
        const cnp::MemoryBound bound = cnp::usableMemory(system.sources);
        // 1073741824 bytes is 1024 MiB and 536870912 is 512 MiB; "max", the unreadable "lots" and
        // a missing file all leave UINT64_MAX with an empty limit text.
        EXPECT_EQ(bound.bytes, c.bytes) << c.name;
        EXPECT_EQ(bound.limit, c.limit) << c.name;
    }
}

// The first cgroup version names the memory controller on its own line;
// its "no limit" is a number near 2^63.
TEST(UsableMemory, TheMemoryControllerOfTheFirstCgroupVersion)
{
    FakeSystem system;
    // Only the line naming memory is used, and its path /batch/job is looked up under that
    // controller's own directory, sys/memory.
    system.write("cgroup", "9:name=systemd:/\n4:memory:/batch/job\n1:cpu,cpuacct:/\n0::/\n");
    system.write("sys/memory/batch/job/memory.limit_in_bytes", "268435456\n");
    system.write("sys/memory/memory.limit_in_bytes", "9223372036854771712\n");
    const cnp::MemoryBound bound = cnp::usableMemory(system.sources);
    // The root's value near 2^63 counts as no limit, so the child's 268435456 bytes, 256 MiB, is
    // the bound.
    EXPECT_EQ(bound.bytes, 256 * mebibyte);
    EXPECT_EQ(bound.limit, "the memory cgroup /batch/job (memory.limit_in_bytes)");
}

// What the process holds already is not free for a table.
TEST(UsableMemory, WhatTheProcessHoldsIsTakenOff)
{
    FakeSystem system;
    system.write("cgroup", "0::/job\n");
    system.write("sys/job/memory.max", "1073741824\n");
    system.write("status", "Name:\tcnp\nVmSize:\t   12000 kB\nVmRSS:\t    4096 kB\n");
    // VmRSS is taken off, not VmSize: 4096 kB is 4 MiB, and 1024 - 4 = 1020 MiB.
    EXPECT_EQ(cnp::usableMemory(system.sources).bytes, 1020 * mebibyte);
}

TEST(UsableMemory, MissingFilesLimitNothing)
{
    FakeSystem system;
    EXPECT_EQ(cnp::usableMemory(system.sources).bytes, UINT64_MAX);
}

TEST(UsableMemory, RequiringMoreThanTheLimitNamesBoth)
{
    FakeSystem system;
    system.write("cgroup", "0::/small\n");
    system.write("sys/small/memory.max", "1073741824\n");
    // A need equal to the limit is no shortfall and gives an empty text.
    EXPECT_EQ(cnp::memoryShortfall(1024 * mebibyte, system.sources), "");
    EXPECT_EQ(cnp::memoryShortfall(1025 * mebibyte, system.sources),
              "it needs 1025 MiB, and the memory cgroup /small (memory.max) leaves 1024 MiB");
    // A byte more than the limit still differs from it.
    EXPECT_EQ(cnp::memoryShortfall(1024 * mebibyte + 1, system.sources),
              "it needs 1073741825 bytes, and the memory cgroup /small (memory.max) leaves 1073741824 bytes");
}

// Each size in its unit, with the decimals that make the two differ: a
// need of 512 MiB beside 511.7 MiB left never reads "512 MiB" twice.
TEST(UsableMemory, SizesForPeopleThatDiffer)
{
    struct Case {
        long double needed, left;
        const char* neededText;
        const char* leftText;
    } const cases[] = {
        {512.0L * mebibyte, 230.4L * mebibyte, "512 MiB", "230 MiB"},
        {512.0L * mebibyte, 511.7L * mebibyte, "512.0 MiB", "511.7 MiB"},
        {512.0L * mebibyte, 511.996L * mebibyte, "512.000 MiB", "511.996 MiB"},
        {80.0L * 1024 * mebibyte, 3.2L * 1024 * mebibyte, "80.0 GiB", "3277 MiB"},
        {80.0L * 1024 * mebibyte, 79.96L * 1024 * mebibyte, "80.00 GiB", "79.96 GiB"},
        {9.0e20L, 1.0L * 1024 * mebibyte, "780.6 EiB", "1024 MiB"},
    };
    for (const Case& c : cases) {
        // 9e20 bytes over 2^60 is about 780.6 EiB; 3.2 GiB left beside 80 GiB needed is 3276.8
        // MiB, printed as 3277 MiB.
        const auto [needed, left] = cnp::memoryTexts(c.needed, c.left);
        EXPECT_EQ(needed, c.neededText);
        EXPECT_EQ(left, c.leftText);
    }
}

// The real limits of this process: physical memory always bounds it.
TEST(UsableMemory, ThisProcessIsBoundedByTheMachineAtLeast)
{
    const cnp::MemoryBound bound = cnp::usableMemory();
    // With the default sources, physical memory is consulted, so the bound is finite and names
    // where it comes from.
    EXPECT_LT(bound.bytes, UINT64_MAX);
    EXPECT_FALSE(bound.limit.empty());
}

}  // namespace
