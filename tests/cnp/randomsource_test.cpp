#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <cnp/cnp.h>

#include "draws.h"
#include "gencnp.h"
#include "randomsource.h"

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

// What is chosen stays fixed, the rest varies, and every CNP is valid; the
// window's draws reach births of the 1800s.
TEST(WindowDraws, PartlyChosenFieldsAreKeptAndTheRestDrawn)
{
    cnp::WindowDraws generator(2024);
    std::set<char> womenDigits;
    std::set<std::string> dates;
    for (int i = 0; i < 300; ++i) {
        const std::string woman = generator.next({cnp::Sex::female});
        ASSERT_TRUE(cnp::isValid(woman)) << woman;
        womenDigits.insert(woman[0]);
        dates.insert(woman.substr(1, 6));

        const std::string newYearsEve = generator.next({std::nullopt, cnp::Date{1999, 12, 31}});
        ASSERT_TRUE(cnp::isValid(newYearsEve)) << newYearsEve;
        EXPECT_EQ(newYearsEve.substr(1, 6), "991231");
        EXPECT_TRUE(newYearsEve[0] == '1' || newYearsEve[0] == '2') << newYearsEve;

        const std::string giurgiu = generator.next({std::nullopt, std::nullopt, 52, 7});
        ASSERT_TRUE(cnp::isValid(giurgiu)) << giurgiu;
        EXPECT_EQ(giurgiu.substr(7, 5), "52007");
    }
    EXPECT_EQ(womenDigits, (std::set<char>{'2', '4', '6'}));
    EXPECT_GT(dates.size(), 250u);
}

// With nothing chosen, a seed gives what the window's generator gives after
// srandom() with that seed. Seed 0 is left out: srandom takes it as 1, the
// source does not.
TEST(WindowDraws, RandomCNPsOfASeedAreTheWindowsAfterSrandom)
{
    for (const std::uint32_t seed : {1u, 7u, 42u, 4294967295u}) {
        cnp::WindowDraws generator(seed);
        genCNP window;
        srandom(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(generator.next(), window.getRandomCNP()) << "seed " << seed << ", CNP " << i;
    }
}

// With glibc, srandom(1) makes random() return 1804289383, 846930886,
// 1681692777, 1714636915, 1957747793, 424238335: year 1800 + 37, first
// digit 3 + 0, month 1 + 9, day 1 + 7, county 1 + 1, number 1 + 997.
TEST(WindowDraws, SeedOneGivesTheSameFirstCNPEverywhere)
{
    EXPECT_EQ(cnp::WindowDraws(1).next(), "3371008029989");
}

// The first two numbers of a stream: what tells streams apart.
std::pair<std::int32_t, std::int32_t> firstTwo(std::uint32_t seed, std::uint32_t stream)
{
    cnp::RandomSource source(seed, stream);
    const std::int32_t first = source.next();
    return {first, source.next()};
}

// Stream 0 is srandom's; the further streams of a seed start nowhere a
// stream 0 of the first 2^18 seeds starts, nor where another (seed, stream)
// starts: the seeds that follow one another above all, as a seed plus a
// stream number gave them once.
TEST(RandomSource, StreamsOfSeedsNeverStartAlike)
{
    EXPECT_EQ(firstTwo(1, 0), std::make_pair(1804289383, 846930886));
    std::set<std::pair<std::int32_t, std::int32_t>> starts;
    for (std::uint32_t seed = 0; seed < (1u << 18); ++seed)
        starts.insert(firstTwo(seed, 0));
    ASSERT_EQ(starts.size(), 1u << 18);
    std::set<std::pair<std::uint32_t, std::uint32_t>> further;
    for (const std::uint32_t seed : {0u, 1u, 5u, 6u, 42u, 2147483647u, 4294967295u}) {
        for (const std::uint32_t stream : {1u, 2u, 3u, 1000u, 4294967295u})
            further.emplace(seed, stream);
    }
    for (std::uint32_t seed = 0; seed < 1000; ++seed) {
        for (std::uint32_t stream = 1; stream <= 3; ++stream)
            further.emplace(seed, stream);
    }
    for (const auto& [seed, stream] : further)
        EXPECT_TRUE(starts.insert(firstTwo(seed, stream)).second) << seed << " stream " << stream;
}

// Streams k >= 1 draw a range as well as srandom's: each of six faces
// about a sixth of the time over 60000 draws.
TEST(RandomSource, FurtherStreamsDrawEvenly)
{
    for (const std::uint32_t stream : {1u, 2u, 77u}) {
        cnp::RandomSource source(9, stream);
        int faces[6] = {};
        for (int i = 0; i < 60000; ++i)
            ++faces[source.inRange(0, 5)];
        for (const int face : faces)
            EXPECT_NEAR(face, 10000, 400) << "stream " << stream;
    }
}

}  // namespace
