// What a unique cnp::Generator (`cnp generate --unique`) pays to remember
// ten million CNPs, side by side with drawing and writing them alone
// (drawOnly): the same open-addressing table in a std::vector (4 KiB pages,
// zeroed up front) and the library's KeySet (mapped, huge pages, zeroed as
// touched), each given one key at a time in the order drawn, and the KeySet
// given chunks of 4096 keys that it inserts in the order of their slots, as
// the generator does, in plain and in mapped words. Then the shuffle of all
// possible CNPs, one step at a time and 16 at once, in plain and in mapped
// words.
//
//     build/bin/cnp_distinct_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "compose.h"
#include "distinct.h"
#include "randomsource.h"

namespace {

constexpr std::uint64_t keyCount = 10000000;

// Draws the number of a CNP as the generator does with the default birth
// range (36526 days, 2 sexes, 48 counties, 999 registry numbers).
class KeyDrawer {
public:
    std::uint64_t next()
    {
        std::uint64_t key = static_cast<std::uint64_t>(random.inRange(0, 36525));
        key = key * 2 + static_cast<std::uint64_t>(random.inRange(0, 1));
        key = key * 48 + static_cast<std::uint64_t>(random.inRange(0, 47));
        return key * 999 + static_cast<std::uint64_t>(random.inRange(0, 998));
    }

private:
    cnp::RandomSource random{1};
};

// The rest of the generator's work for one CNP, between two inserts: in a
// bare loop of inserts the processor would overlap the memory reads of
// many, which it cannot do when a CNP is made between them.
void writeCNP(std::uint64_t key, char* out)
{
    cnp::composeCNP(out, 1, 1990, 1 + static_cast<int>(key % 12), 1 + static_cast<int>(key % 28),
                    1 + static_cast<int>(key % 46), 1 + static_cast<int>(key % 999));
    benchmark::DoNotOptimize(out);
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

void drawOnly(benchmark::State& state)
{
    char out[13];
    for (auto _ : state) {
        KeyDrawer drawer;
        for (std::uint64_t i = 0; i < keyCount; ++i)
            writeCNP(drawer.next(), out);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keyCount));
}
BENCHMARK(drawOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename Set>
void insertOneByOne(benchmark::State& state)
{
    char out[13];
    for (auto _ : state) {
        KeyDrawer drawer;
        Set set(keyCount);
        for (std::uint64_t i = 0; i < keyCount; ++i) {
            const std::uint64_t key = drawer.next();
            if (set.insert(key))
                writeCNP(key, out);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keyCount));
}
BENCHMARK_TEMPLATE(insertOneByOne, VectorKeySet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(insertOneByOne, cnp::KeySet<>)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename Words>
void insertInChunks(benchmark::State& state)
{
    constexpr std::size_t chunk = 4096;
    std::vector<std::uint64_t> keys(chunk);
    std::vector<std::uint8_t> added(chunk);
    char out[13];
    for (auto _ : state) {
        KeyDrawer drawer;
        cnp::KeySet<Words> set(keyCount);
        for (std::uint64_t first = 0; first < keyCount; first += chunk) {
            const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, keyCount - first));
            for (std::size_t i = 0; i < count; ++i)
                keys[i] = drawer.next();
            set.insertAll(keys.data(), count, added.data());
            for (std::size_t i = 0; i < count; ++i) {
                if (added[i])
                    writeCNP(keys[i], out);
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keyCount));
}
BENCHMARK_TEMPLATE(insertInChunks, cnp::PlainWords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(insertInChunks, cnp::MappedWords)->Unit(benchmark::kMillisecond)->UseRealTime();

// Taking all of 10227 days times 999 registry numbers, as --unique does
// when asked for nearly all the possible CNPs: one step at a time, or 16
// steps at once with their words fetched first.
constexpr std::uint64_t possibleCount = 10216773;

void shuffleOneByOne(benchmark::State& state)
{
    char out[13];
    for (auto _ : state) {
        cnp::RandomSource random(1);
        cnp::NumberShuffle<> shuffle(possibleCount);
        while (shuffle.left() > 0) {
            const auto offset = static_cast<std::uint64_t>(
                random.inRange(0, static_cast<int>(shuffle.left() - 1)));
            writeCNP(shuffle.take(offset), out);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * possibleCount));
}
BENCHMARK(shuffleOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename Words>
void shuffleSixteenAtOnce(benchmark::State& state)
{
    constexpr std::size_t ahead = 16;
    std::uint64_t offsets[ahead];
    std::uint64_t chosen[ahead];
    char out[13];
    for (auto _ : state) {
        cnp::RandomSource random(1);
        cnp::NumberShuffle<Words> shuffle(possibleCount);
        while (shuffle.left() > 0) {
            const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(ahead, shuffle.left()));
            for (std::size_t i = 0; i < count; ++i)
                offsets[i] = static_cast<std::uint64_t>(
                    random.inRange(0, static_cast<int>(shuffle.left() - i - 1)));
            shuffle.takeAll(offsets, count, chosen);
            for (std::size_t i = 0; i < count; ++i)
                writeCNP(chosen[i], out);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * possibleCount));
}
BENCHMARK_TEMPLATE(shuffleSixteenAtOnce, cnp::PlainWords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(shuffleSixteenAtOnce, cnp::MappedWords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
