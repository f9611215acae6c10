#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <iterator>

#include "gencnp.h"
#include <cnp/randomsource.h>

namespace {

// A seeded RandomSource draws what the library's randomInRange draws after
// srandom() with the same seed, for every range the window's random CNP
// uses and for the whole 31 bits; so a seed reproduces the window's random
// CNPs without touching the process-wide random() state.
TEST(RandomSource, DrawsWhatRandomInRangeDrawsAfterSrandom)
{
    const int ranges[][2] = {{1800, 2012}, {1, 2}, {3, 4}, {1, 12}, {1, 29},
                             {1, 31},      {1, 52}, {1, 999}, {0, INT_MAX - 1}};
    for (const unsigned seed : {0u, 1u, 7u, 2024u, 4294967295u}) {
        cnp::RandomSource source(seed);
        srandom(seed);
        for (int i = 0; i < 20000; ++i) {
            const int* range = ranges[i % std::size(ranges)];
            ASSERT_EQ(source.inRange(range[0], range[1]), randomInRange(range[0], range[1]))
                << "seed " << seed << ", draw " << i;
        }
    }
}

// With glibc, srandom(1) makes random() return 1804289383, 846930886,
// 1681692777, 1714636915, 1957747793, 424238335: the window's random CNP
// draws year 1800 + 37, first digit 3 + 0, month 1 + 9, day 1 + 7, county
// 1 + 1, number 1 + 997.
TEST(RandomSource, SeedOneGivesTheSameNumbersAndCNPEverywhere)
{
    genCNP window;
    srandom(1);
    EXPECT_EQ(window.getRandomCNP(), "3371008029989");
    cnp::RandomSource source(1);
    for (const int expected : {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335})
        EXPECT_EQ(source.inRange(0, INT_MAX - 1), expected);
}

}  // namespace
