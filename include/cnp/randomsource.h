// A random source owned by whoever draws from it, so that one seed always
// gives the same numbers, on any machine with the GNU C library: it is the
// C library's random() generator (additive feedback over 31 words) with its
// state kept here instead of in the process-wide state. Seeded with S, it
// draws what random() draws after srandom(S):
//
//     cnp::RandomSource source(1);
//     source.inRange(0, 2147483646) == 1804289383   // random()'s first value
//     source.inRange(1, 6) == 5                      // 1 + 846930886 % 6
//
// A RandomSource is used by one thread at a time; seedFromClockAndProcess is
// thread-safe.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <cnp/export.h>

namespace cnp {

class RandomSource {
public:
    CNP_EXPORT explicit RandomSource(std::uint32_t seed);
    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;

    // An integer from low to high inclusive, drawn as the window's
    // randomInRange draws it: low + random() % (high - low + 1). Needs
    // low <= high.
    CNP_EXPORT int inRange(int low, int high);

private:
    char state[128];  // 31 words of state and the type word: random()'s type 3
    random_data data;
};

// A seed that differs from run to run: the clock's nanoseconds mixed with
// the process id.
CNP_EXPORT std::uint32_t seedFromClockAndProcess();

}  // namespace cnp
