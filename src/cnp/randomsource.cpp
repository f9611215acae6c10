#include "randomsource.h"

#include <ctime>

#include <unistd.h>

namespace cnp {

RandomSource::RandomSource(std::uint32_t seed, std::uint32_t stream)
{
    if (stream == 0)
        fillAsSrandom(seed);
    else
        fillFromSplitmix(seed, stream);
    // As srandom_r does: the first 310 numbers are thrown away.
    for (std::size_t i = 0; i < 10 * wordCount; ++i)
        next();
}

// As the C library's srandom_r fills a type 3 state: word 0 is the seed, each
// next word 16807 times the one before modulo 2^31 - 1 (Park and Miller's
// minimal standard, by Schrage's method so that nothing overflows). Seed 0,
// which the C library turns into seed 1, keeps word 0 at 0 and fills the
// rest as seed 1 does: a state that no other seed reaches.
void RandomSource::fillAsSrandom(std::uint32_t seed)
{
    words[0] = seed;
    std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    for (std::size_t i = 1; i < wordCount; ++i) {
        const std::int64_t high = word / 127773;
        const std::int64_t low = word % 127773;
        std::int64_t next = 16807 * low - 2836 * high;
        if (next < 0)
            next += 2147483647;
        word = static_cast<std::int32_t>(next);
        words[i] = static_cast<std::uint32_t>(word);
    }
}

// Splitmix64's outputs from seed * 2^32 + stream, two words each. Word 1 gets
// its top bit, which Park and Miller's numbers never have, so that no state
// srandom fills is met; word 30 is made odd, so that the lowest bits, which
// feed back among themselves alone, are not all 0.
void RandomSource::fillFromSplitmix(std::uint32_t seed, std::uint32_t stream)
{
    std::uint64_t state = (std::uint64_t{seed} << 32) | stream;
    for (std::size_t i = 0; i < wordCount; i += 2) {
        state += 0x9E3779B97F4A7C15u;
        std::uint64_t mixed = state;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
        mixed ^= mixed >> 31;
        words[i] = static_cast<std::uint32_t>(mixed);
        if (i + 1 < wordCount)
            words[i + 1] = static_cast<std::uint32_t>(mixed >> 32);
    }
    words[1] |= 0x80000000u;
    words[lastWord] |= 1u;
}

std::uint32_t seedFromClockAndProcess()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
                             static_cast<std::uint64_t>(now.tv_nsec);
    const auto pid = static_cast<std::uint64_t>(getpid());
    const std::uint64_t mixed = (nanoseconds ^ (pid << 32) ^ (pid << 11)) * 0x9E3779B97F4A7C15u;
    return static_cast<std::uint32_t>(mixed >> 32);
}

}  // namespace cnp
