#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "gencnp.h"
#include <cnp/randomsource.h>

namespace {

// The C library's own reentrant generator, seeded as srandom() seeds the
// process-wide one: the oracle of RandomSource.
class GlibcRandom {
public:
    explicit GlibcRandom(unsigned seed)
    {
        std::memset(&data, 0, sizeof data);
        initstate_r(seed, state, sizeof state, &data);
    }
    std::int32_t next()
    {
        std::int32_t value = 0;
        random_r(&data, &value);
        return value;
    }

private:
    char state[128] = {};  // 31 words and the type word: type 3
    random_data data;
};

TEST(RandomSource, DrawsWhatTheCLibraryDrawsForTheSameSeed)
{
    for (const std::uint32_t seed : {1u, 2u, 7u, 2024u, 127773u, 2147483646u, 2147483647u,
                                     2147483648u, 2147483649u, 3000000000u, 4294967294u, 4294967295u}) {
        cnp::RandomSource source(seed);
        GlibcRandom glibc(seed);
        for (int i = 0; i < 100000; ++i)
            ASSERT_EQ(source.next(), glibc.next()) << "seed " << seed << ", draw " << i;
    }
}

// A seeded RandomSource draws what the library's randomInRange draws after
// srandom() with the same seed, for every range the window's random CNP
// uses and for the whole 31 bits; so a seed reproduces the window's random
// CNPs without touching the process-wide random() state.
TEST(RandomSource, DrawsWhatRandomInRangeDrawsAfterSrandom)
{
    const int ranges[][2] = {{1800, 2012}, {1, 2}, {3, 4}, {1, 12}, {1, 29},
                             {1, 31},      {1, 52}, {1, 999}, {0, INT_MAX - 1}};
    for (const unsigned seed : {1u, 7u, 2024u, 4294967295u}) {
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
        EXPECT_EQ(source.next(), expected);
}

// The C library takes seed 0 as seed 1; here seed 0 draws numbers of its
// own, none of the first thousand in the same place as seed 1's.
TEST(RandomSource, SeedZeroIsNotSeedOne)
{
    cnp::RandomSource zero(0);
    cnp::RandomSource one(1);
    int same = 0;
    for (int i = 0; i < 1000; ++i)
        same += zero.next() == one.next();
    EXPECT_EQ(same, 0);
}

TEST(RandomSource, ACopyDrawsWhatTheOriginalDraws)
{
    cnp::RandomSource source(42);
    source.next();
    cnp::RandomSource copy = source;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(copy.next(), source.next());
}

}  // namespace
