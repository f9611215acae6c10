// What `cnp generate --unique` pays to remember ten million CNPs, side by
// side: the same open-addressing table in a std::vector (4 KiB pages, zeroed
// up front), the KeySet of the program (mapped, huge pages, zeroed as
// touched) inserting one key at a time, and the KeySet reading the slots
// of 16 keys ahead, as the generator does.
//
//     build/bin/cnp_distinct_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "distinct.h"
#include "random.h"

namespace {

constexpr std::uint64_t keyCount = 10000000;
constexpr std::size_t ahead = 16;

// Numbers of CNPs as the generator makes them with the default birth range
// (36526 days, 2 sexes, 48 counties, 999 registry numbers).
const std::vector<std::uint64_t>& drawnKeys()
{
    static const std::vector<std::uint64_t> keys = [] {
        cli::RandomSource random(1);
        std::vector<std::uint64_t> drawn(keyCount);
        for (std::uint64_t& key : drawn) {
            key = static_cast<std::uint64_t>(random.inRange(0, 36525));
            key = key * 2 + static_cast<std::uint64_t>(random.inRange(0, 1));
            key = key * 48 + static_cast<std::uint64_t>(random.inRange(0, 47));
            key = key * 999 + static_cast<std::uint64_t>(random.inRange(0, 998));
        }
        return drawn;
    }();
    return keys;
}

// The plain form: the same probing in a std::vector.
class VectorKeySet {
public:
    explicit VectorKeySet(std::uint64_t mostKeys)
    {
        unsigned bits = 4;
        while ((std::uint64_t{1} << bits) < mostKeys + mostKeys / 3 + 1)
            ++bits;
        slots.assign(std::size_t{1} << bits, 0);
        shift = 64 - bits;
    }

    bool insert(std::uint64_t key)
    {
        const std::uint64_t stored = key + 1;
        const std::size_t mask = slots.size() - 1;
        std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift);
        while (slots[slot] != 0) {
            if (slots[slot] == stored)
                return false;
            slot = (slot + 1) & mask;
        }
        slots[slot] = stored;
        return true;
    }

private:
    std::vector<std::uint64_t> slots;
    unsigned shift = 64;
};

template <typename Set>
void insertOneByOne(benchmark::State& state)
{
    const std::vector<std::uint64_t>& keys = drawnKeys();
    for (auto _ : state) {
        Set set(keyCount);
        std::uint64_t added = 0;
        for (const std::uint64_t key : keys)
            added += set.insert(key);
        benchmark::DoNotOptimize(added);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keyCount));
}
BENCHMARK_TEMPLATE(insertOneByOne, VectorKeySet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(insertOneByOne, cli::KeySet)->Unit(benchmark::kMillisecond)->UseRealTime();

void insertReadingAhead(benchmark::State& state)
{
    const std::vector<std::uint64_t>& keys = drawnKeys();
    for (auto _ : state) {
        cli::KeySet set(keyCount);
        std::uint64_t added = 0;
        for (std::size_t first = 0; first < keys.size(); first += ahead) {
            for (std::size_t i = first; i < first + ahead; ++i)
                set.prefetch(keys[i]);
            for (std::size_t i = first; i < first + ahead; ++i)
                added += set.insert(keys[i]);
        }
        benchmark::DoNotOptimize(added);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keyCount));
}
BENCHMARK(insertReadingAhead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
