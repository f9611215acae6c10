// A random source owned by whoever draws from it, so that one seed always
// gives the same numbers on any machine: the GNU C library's random()
// generator (type 3: additive feedback over 31 words, separation 3),
// written out in plain C++ with its state kept here instead of in the
// process-wide state. Seeded with S, it draws what random() draws after
// srandom(S), for every S but 0: the C library takes seed 0 as 1, and here
// seed 0 starts from a state of its own. The further streams of a seed
// fill the same state otherwise (cnp::Generator's header says how). Not
// part of the installed headers.
//
//     cnp::RandomSource source(1);
//     source.next() == 1804289383             // random()'s first value
//     source.inRange(1, 6) == 5               // 1 + 846930886 % 6
//
// Copying a source copies its state: the copy draws the same numbers next.
// A RandomSource is used by one thread at a time; seedFromClockAndProcess is
// thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cnp {

class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed, std::uint32_t stream = 0);

    // A number from 0 to 2^31 - 1, as random() gives it.
    std::int32_t next()
    {
        const std::uint32_t sum = words[front] += words[rear];
        front = front == lastWord ? 0 : front + 1;
        rear = rear == lastWord ? 0 : rear + 1;
        // The lowest bit of the sum is the least random: it is dropped.
        return static_cast<std::int32_t>(sum >> 1);
    }

    // An integer from low to high inclusive, drawn as the window's
    // randomInRange draws it: low + random() % (high - low + 1). Needs
    // low <= high and high - low below 2^31 - 1.
    int inRange(int low, int high) { return low + next() % (high - low + 1); }

private:
    void fillAsSrandom(std::uint32_t seed);
    void fillFromSplitmix(std::uint32_t seed, std::uint32_t stream);

    static constexpr std::size_t wordCount = 31;
    static constexpr std::size_t lastWord = wordCount - 1;
    std::array<std::uint32_t, wordCount> words{};
    std::size_t front = 3;  // the separation: front starts 3 words ahead of rear
    std::size_t rear = 0;
};

// A seed that differs from run to run: the clock's nanoseconds mixed with
// the process id.
std::uint32_t seedFromClockAndProcess();

}  // namespace cnp
