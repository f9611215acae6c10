#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <cnp/cnp.h>

#include "cnps_by_hand.h"
#include "distinct.h"
#include "randomsource.h"

namespace {

using cnp::Date;

TEST(Generator, DaysCountFrom1970)
{
    EXPECT_EQ(cnp::daysSince1970({1970, 1, 1}), 0);
    EXPECT_EQ(cnp::daysSince1970({2000, 1, 1}), 10957);
    // 170 years back, 41 leap days among them (1900 is none).
    EXPECT_EQ(cnp::daysSince1970({1800, 1, 1}), -62091);
    // 130 years on, 32 leap days; 2100-01-01 is day 47482.
    EXPECT_EQ(cnp::daysSince1970({2099, 12, 31}), 47481);
    EXPECT_EQ(cnp::dateOfDay(cnp::daysSince1970({2000, 2, 29})), (Date{2000, 2, 29}));
    EXPECT_EQ(cnp::dateOfDay(cnp::daysSince1970({1900, 2, 28}) + 1), (Date{1900, 3, 1}));
    EXPECT_EQ(cnp::dateOfDay(-62091), (Date{1800, 1, 1}));
    EXPECT_EQ(cnp::daysSince1970(cnp::registrySystemStart), 19851);
}

// Someone born on 29 February has a birthday on the 29th in a leap year
// and counts a year older from 1 March in a common year.
TEST(Generator, LatestBirthForAnAge)
{
    struct Case {
        Date today;
        int years;
        Date latest;
    } const cases[] = {
        {{2024, 6, 15}, 18, {2006, 6, 15}}, {{2024, 6, 15}, 0, {2024, 6, 15}},
        {{2024, 2, 29}, 1, {2023, 2, 28}},  {{2024, 2, 29}, 4, {2020, 2, 29}},
        {{2025, 2, 28}, 1, {2024, 2, 28}},  {{2025, 3, 1}, 1, {2024, 3, 1}},
        {{2000, 2, 29}, 100, {1900, 2, 28}}, {{2024, 12, 31}, 100, {1924, 12, 31}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cnp::latestBirthForAge(c.today, c.years), c.latest)
            << c.today.year << "-" << c.today.month << "-" << c.today.day << " " << c.years;
}

TEST(Generator, BirthRangesOfAgesAndTheDefault)
{
    const cnp::DateRange adults = cnp::birthRangeOfAges({18, 65}, {2024, 2, 29});
    EXPECT_EQ(adults.first, (Date{1958, 3, 1}));
    EXPECT_EQ(adults.last, (Date{2006, 2, 28}));
    const cnp::DateRange hundred = cnp::defaultBirthRange({2000, 2, 29});
    EXPECT_EQ(hundred.first, (Date{1900, 2, 28}));
    EXPECT_EQ(hundred.last, (Date{2000, 2, 29}));
}

cnp::GeneratorOptions onDay(Date today)
{
    cnp::GeneratorOptions options;
    options.today = today;
    return options;
}

// The header's example; the CNP of seed 1 on 2024-06-15 is worked out in the
// command's tests from random()'s first numbers.
TEST(Generator, HeaderExample)
{
    cnp::Generator generator(onDay({2024, 6, 15}), 1);
    EXPECT_EQ(generator.next(), "1640427382695");
    EXPECT_EQ(generator.next({cnp::Sex::female, Date{1990, 5, 17}, 12, 7}), "2900517120070");
    const std::string man = generator.next({cnp::Sex::male});
    EXPECT_TRUE(man[0] == '1' || man[0] == '5') << man;
    EXPECT_TRUE(cnp::isValid(man)) << man;
}

// By default births are drawn over the 100 years up to the reference day,
// both ends reachable, about half before the middle.
TEST(Generator, DefaultBirthsAreTheHundredYearsUpToTheReferenceDay)
{
    cnp::Generator generator(onDay({2024, 6, 15}), 5);
    const cnp::DateRange range = generator.birthRange();
    EXPECT_EQ(range.first, (Date{1924, 6, 15}));
    EXPECT_EQ(range.last, (Date{2024, 6, 15}));
    const int first = cnp::daysSince1970(range.first);
    const int last = cnp::daysSince1970(range.last);
    int beforeMiddle = 0;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        const std::string text = generator.next();
        const cnp::Decoded decoded = cnp::decode(text);
        ASSERT_TRUE(decoded.check.valid()) << text;
        const int day = cnp::daysSince1970(*decoded.fields->birthDate);
        ASSERT_GE(day, first) << text;
        ASSERT_LE(day, last) << text;
        beforeMiddle += day < (first + last) / 2;
    }
    EXPECT_NEAR(beforeMiddle, count / 2, count / 50);
    const Date today = cnp::localToday();
    EXPECT_EQ(cnp::Generator(7).birthRange().last, today);
}

// Options as a program outside this tree sets them, typed, each refused
// before any arithmetic with the refusal of its text (the ages and the
// reference day of the first rows would overflow the date arithmetic).
TEST(Generator, OptionsThatAllowNoCNPAreRefusedByName)
{
    struct Case {
        const char* name;
        cnp::GeneratorOptions options;
        std::uint64_t count;  // CNPs asked for
        std::string message;
    };
    std::vector<Case> cases(14, Case{"", onDay({2024, 6, 15}), 1, ""});
    cases[0] = {"age -5", onDay({2024, 6, 15}), 1,
                "age -5: expected an age A or a range A..B, in whole years 0 to 999"};
    cases[0].options.age = cnp::AgeRange{-5, -5};
    cases[1] = {"age 2^31 - 1", onDay({2024, 6, 15}), 1,
                "age 2147483647: expected an age A or a range A..B, in whole years 0 to 999"};
    cases[1].options.age = cnp::AgeRange{2147483647, 2147483647};
    cases[2] = {"ages reversed", onDay({2024, 6, 15}), 1, "age 65..18: the range ends before it starts"};
    cases[2].options.age = cnp::AgeRange{65, 18};
    cases[3] = {"born and age", onDay({2024, 6, 15}), 1,
                "age 30: born and age each set the birth dates: give one of them"};
    cases[3].options.born = cnp::DateRange{{1990, 1, 1}, {1999, 12, 31}};
    cases[3].options.age = cnp::AgeRange{30, 30};
    cases[4] = {"born before 1800", {}, 1,
                "born 1799-12-31..1800-01-05: a CNP encodes birth years 1800 to 2099"};
    cases[4].options.born = cnp::DateRange{{1799, 12, 31}, {1800, 1, 5}};
    cases[5] = {"born reversed", {}, 1, "born 2000-01-10..2000-01-01: the range ends before it starts"};
    cases[5].options.born = cnp::DateRange{{2000, 1, 10}, {2000, 1, 1}};
    cases[6] = {"ages past 1800", onDay({2024, 6, 15}), 1,
                "age 0..250: on 2024-06-15 people of these ages were born 1773-06-16 to 2024-06-15; "
                "a CNP encodes birth years 1800 to 2099"};
    cases[6].options.age = cnp::AgeRange{0, 250};
    cases[7] = {"default range before 1800", onDay({1850, 5, 1}), 1,
                "today 1850-05-01: the default birth dates, the 100 years up to that day, are 1750-05-01 to "
                "1850-05-01; a CNP encodes birth years 1800 to 2099: choose them with born or age"};
    cases[8] = {"30 February", onDay({2024, 2, 30}), 1, "today 2024-02-30: 2024-02-30 does not exist"};
    cases[8].options.born = cnp::DateRange{{1990, 1, 1}, {1990, 1, 1}};
    cases[9] = {"reference day past 9999", onDay({10000, 1, 1}), 1,
                "today 10000-01-01: expected a day from 1800-01-01 to 9999-12-31"};
    cases[10] = {"county 47", onDay({2024, 6, 15}), 1, "county 47: no such county code (1 to 46, 51, 52 or 70)"};
    cases[10].options.countyCode = 47;
    cases[11] = {"registry 0", onDay({2024, 6, 15}), 1, "registry 0: a registry number is 1 to 999"};
    cases[11].options.registryNumber = 0;
    cases[12] = {"unique beyond the possible", onDay({2024, 6, 15}), 2,
                 "unique: these options allow 1 distinct CNP, fewer than the 2 asked for"};
    cases[12].options.born = cnp::DateRange{{2005, 2, 28}, {2005, 2, 28}};
    cases[12].options.sex = cnp::Sex::male;
    cases[12].options.countyCode = 40;
    cases[12].options.registryNumber = 1;
    cases[12].options.unique = true;
    cases[13] = {"unique, one more than all", onDay({2024, 6, 15}), 1999,
                 "unique: these options allow 1998 distinct CNPs, fewer than the 1999 asked for"};
    cases[13].options.born = cnp::DateRange{{2005, 2, 28}, {2005, 2, 28}};
    cases[13].options.countyCode = 40;
    cases[13].options.unique = true;
    for (const Case& c : cases) {
        try {
            cnp::Generator generator(c.options, 1);
            generator.reserve(c.count);
            ADD_FAILURE() << "accepted: " << c.name;
        } catch (const cnp::OptionError& error) {
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
    }
    EXPECT_THROW(cnp::possibleCNPs(cases[0].options), cnp::OptionError);
    EXPECT_THROW(cnp::birthRange(cases[8].options), cnp::OptionError);
}

// A request is refused, naming n and the memory, when what it needs does
// not fit: 2^40 CNPs kept in 2^30 bytes each are 2^70 bytes, 1024 EiB.
TEST(Generator, ARequestBeyondTheMemoryIsRefusedUpFront)
{
    cnp::Generator generator(onDay({2024, 6, 15}), 1);
    try {
        generator.reserve(std::uint64_t{1} << 40, std::uint64_t{1} << 30);
        ADD_FAILURE() << "2^70 bytes fit";
    } catch (const cnp::OptionError& error) {
        EXPECT_EQ(error.option(), "n");
        EXPECT_EQ(error.value(), "1099511627776");
        EXPECT_EQ(error.refusal().rfind("not enough memory for that many CNPs: it needs 1024.0 EiB, and ", 0), 0u)
            << error.refusal();
    }
    EXPECT_EQ(generator.next(), cnp::Generator(onDay({2024, 6, 15}), 1).next());
}

// The county is still drawn for births from 2024-05-08 on, which carry 70:
// a seed gives the same CNPs as before the rule for every earlier birth.
TEST(Generator, BirthsFromMay2024CarryCode70AndDrawTheSame)
{
    cnp::GeneratorOptions options = onDay({2024, 6, 15});
    options.born = cnp::DateRange{{2024, 5, 7}, {2024, 5, 8}};
    cnp::Generator generator(options, 11);
    std::set<std::string> countiesOn7th;
    for (int i = 0; i < 2000; ++i) {
        const std::string text = generator.next();
        ASSERT_TRUE(cnp::isValid(text)) << text;
        if (text.substr(1, 6) == "240508")
            EXPECT_EQ(text.substr(7, 2), "70") << text;
        else
            countiesOn7th.insert(text.substr(7, 2));
    }
    EXPECT_EQ(countiesOn7th.size(), 48u);
    EXPECT_EQ(countiesOn7th.count("70"), 0u);
    options.countyCode = 12;
    EXPECT_EQ(cnp::Generator(options, 11).next().substr(7, 2), "12");
    EXPECT_EQ(cnp::possibleCNPs(options), 2u * 2 * 999);
    options.countyCode.reset();
    EXPECT_EQ(cnp::possibleCNPs(options), 48u * 2 * 999 + 2 * 999);
}

// Unique at the sizes users start with, where one chunk of draws first
// outgrows the table (1535, 1536), and around half of a small space, where
// leaving repeats out turns to a shuffle, up to the whole space; then no
// more. The small space is 6 days of January 2000, men of Cluj: 5994 CNPs,
// each written out by hand.
TEST(Generator, UniqueEndsAtEverySizeAndThenRefuses)
{
    const std::set<std::string> wholeSmallSpace = menOfClujBornJanuaryFirstToSixth2000();
    cnp::GeneratorOptions small = onDay({2024, 6, 15});
    small.born = cnp::DateRange{{2000, 1, 1}, {2000, 1, 6}};
    small.sex = cnp::Sex::male;
    small.countyCode = 12;
    ASSERT_EQ(cnp::possibleCNPs(small), 5994u);
    const std::vector<std::pair<bool, std::uint64_t>> cases = {
        {false, 1}, {false, 2}, {false, 3}, {false, 1535}, {false, 1536},
        {true, 1},  {true, 2},  {true, 3},  {true, 2990},  {true, 2997},
        {true, 2998}, {true, 5993}, {true, 5994},
    };
    for (const auto& [smallSpace, count] : cases) {
        cnp::GeneratorOptions options = smallSpace ? small : onDay({2024, 6, 15});
        options.unique = true;
        cnp::Generator generator(options, 3);
        generator.reserve(count);
        std::set<std::string> made;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::string text = generator.next();
            ASSERT_TRUE(cnp::isValid(text)) << count << ": " << text;
            if (smallSpace) {
                ASSERT_EQ(text.substr(0, 6), "500010") << text;
                ASSERT_TRUE(text[6] >= '1' && text[6] <= '6') << text;
                ASSERT_EQ(text.substr(7, 2), "12") << text;
                ASSERT_EQ(wholeSmallSpace.count(text), 1u) << text;
            }
            made.insert(text);
        }
        EXPECT_EQ(made.size(), count) << count;
        if (count == 5994) {
            EXPECT_EQ(made, wholeSmallSpace);
        }
        EXPECT_EQ(generator.made(), count);
        if (!smallSpace)
            continue;
        EXPECT_THROW(generator.reserve(5994 - count + 1), cnp::OptionError) << count;
        if (count == 5994) {
            EXPECT_THROW(generator.next(), std::length_error) << count;
        }
    }
}

// The CNPs of a unique generator do not depend on how many are asked for
// at a time: asked for in pieces (or without reserving), before and across
// the half of the space where the shuffle begins and up to its end, they
// are those of one request. Below the half they are those of the same seed
// without unique, repeats left out.
TEST(Generator, UniqueIsTheSameHoweverItIsAskedFor)
{
    cnp::GeneratorOptions options = onDay({2024, 6, 15});
    options.born = cnp::DateRange{{2000, 1, 1}, {2000, 1, 6}};
    options.sex = cnp::Sex::male;
    options.countyCode = 12;
    options.unique = true;
    cnp::Generator whole(options, 5);
    whole.reserve(5994);
    std::vector<std::string> all;
    for (int i = 0; i < 5994; ++i)
        all.push_back(whole.next());
    for (const std::vector<std::uint64_t>& pieces :
         {std::vector<std::uint64_t>{1, 2, 3, 500, 4093, 1, 1394},
          std::vector<std::uint64_t>{2996, 1, 1, 2996}, std::vector<std::uint64_t>{5994}}) {
        cnp::Generator pieced(options, 5);
        std::vector<std::string> made;
        for (const std::uint64_t piece : pieces) {
            pieced.reserve(piece);
            for (std::uint64_t i = 0; i < piece; ++i)
                made.push_back(pieced.next());
        }
        EXPECT_EQ(made, all) << pieces.size() << " pieces";
    }
    cnp::Generator unreserved(options, 5);
    for (const std::string& expected : all)
        ASSERT_EQ(unreserved.next(), expected);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 5994u);

    cnp::GeneratorOptions repeating = options;
    repeating.unique = false;
    cnp::Generator plain(repeating, 5);
    std::vector<std::string> firstSeen;
    std::set<std::string> seen;
    while (firstSeen.size() < 2997) {
        const std::string text = plain.next();
        if (seen.insert(text).second)
            firstSeen.push_back(text);
    }
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 2997), firstSeen);
}

// A copy makes the CNPs its original makes next, and, unique, none that the
// original made before the copy: copied while repeats are left out, and
// while the shuffle runs.
TEST(Generator, CopiesAndMovesCarryTheWholeState)
{
    cnp::GeneratorOptions options = onDay({2024, 6, 15});
    options.born = cnp::DateRange{{2000, 1, 1}, {2000, 1, 2}};
    options.countyCode = 1;
    options.registryNumber = 1;
    options.unique = true;  // the whole space: 2 days, 2 sexes
    for (const std::uint64_t taken : {std::uint64_t{1}, std::uint64_t{3}}) {
        cnp::Generator original(options, 8);
        original.reserve(4);
        std::set<std::string> made;
        for (std::uint64_t i = 0; i < taken; ++i)
            made.insert(original.next());
        cnp::Generator copy = original;
        for (std::uint64_t i = taken; i < 4; ++i) {
            const std::string next = original.next();
            EXPECT_EQ(copy.next(), next);
            EXPECT_TRUE(made.insert(next).second) << next;
        }
        cnp::Generator moved = std::move(copy);
        EXPECT_THROW(moved.next(), std::length_error);
        cnp::Generator assigned(7);
        assigned = original;
        EXPECT_THROW(assigned.next(), std::length_error);
    }
    cnp::Generator plain(onDay({2024, 6, 15}), 4);
    cnp::Generator assigned(5);
    assigned = std::move(plain);
    EXPECT_EQ(assigned.next(), cnp::Generator(onDay({2024, 6, 15}), 4).next());
}

// The further streams of a seed: stream 1 of seed 5 is not stream 0 of
// seed 6, as a seed plus one would have made it.
TEST(Generator, StreamsOfOneSeedAreNotOtherSeeds)
{
    const cnp::GeneratorOptions options = onDay({2024, 6, 15});
    auto first = [&](std::uint32_t seed, std::uint32_t stream) {
        cnp::Generator generator(options, cnp::CNPKind{}, seed, stream);
        std::vector<std::string> made;
        for (int i = 0; i < 20; ++i)
            made.push_back(generator.next());
        return made;
    };
    EXPECT_EQ(first(5, 0), first(5, 0));
    EXPECT_EQ(cnp::Generator(options, 5).next(), first(5, 0).front());
    EXPECT_NE(first(5, 1), first(6, 0));
    EXPECT_NE(first(5, 1), first(5, 0));
    EXPECT_NE(first(5, 1), first(5, 2));
    EXPECT_NE(first(5, 1), first(6, 1));
}

TEST(Generator, UniqueRefusesChosenFields)
{
    cnp::GeneratorOptions options = onDay({2024, 6, 15});
    options.unique = true;
    cnp::Generator generator(options, 1);
    EXPECT_THROW(generator.next({cnp::Sex::male}), std::logic_error);
}

// A set grows to hold more keys: it keeps the ones it holds and says that
// a repeat is one, at the sizes where its table doubles.
TEST(Generator, TheSetOfCNPsMadeGrows)
{
    cnp::KeySet<cnp::PlainWords> set(3);
    EXPECT_EQ(set.capacity(), 11u);  // 16 slots, at most three quarters full
    for (std::uint64_t key = 0; key < 11; ++key)
        EXPECT_TRUE(set.insert(key * 7919));
    cnp::KeySet<cnp::PlainWords> larger(12);
    EXPECT_EQ(larger.capacity(), 23u);
    std::uint64_t kept = 0;
    set.forEachKey([&](std::uint64_t key) { kept += larger.insert(key); });
    EXPECT_EQ(kept, 11u);
    for (std::uint64_t key = 0; key < 11; ++key) {
        EXPECT_TRUE(larger.contains(key * 7919));
        EXPECT_FALSE(larger.insert(key * 7919));
    }
    EXPECT_FALSE(larger.contains(1));
    EXPECT_EQ(cnp::KeySet<cnp::PlainWords>().capacity(), 0u);
}

// The set and the shuffle in plain memory and in mapped huge pages give the
// same answers: the mapped words are a trick for speed only.
TEST(Generator, PlainAndMappedWordsGiveTheSameSetAndShuffle)
{
    cnp::RandomSource random(21);
    std::vector<std::uint64_t> keys(5000);
    for (std::uint64_t& key : keys)
        key = static_cast<std::uint64_t>(random.inRange(0, 2999));  // many repeats
    cnp::KeySet<cnp::PlainWords> plain(3000);
    cnp::KeySet<cnp::MappedWords> mapped(3000);
    std::vector<std::uint8_t> plainAdded(keys.size()), mappedAdded(keys.size());
    plain.insertAll(keys.data(), keys.size(), plainAdded.data());
    mapped.insertAll(keys.data(), keys.size(), mappedAdded.data());
    EXPECT_EQ(plainAdded, mappedAdded);
    std::set<std::uint64_t> seen;
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(plainAdded[i] != 0, seen.insert(keys[i]).second) << i;

    cnp::NumberShuffle<cnp::PlainWords> plainShuffle(1000);
    cnp::NumberShuffle<cnp::MappedWords> mappedShuffle(1000);
    std::set<std::uint64_t> taken;
    while (plainShuffle.left() > 0) {
        const auto offset = static_cast<std::uint64_t>(random.inRange(0, static_cast<int>(plainShuffle.left() - 1)));
        const std::uint64_t number = plainShuffle.take(offset);
        EXPECT_EQ(mappedShuffle.take(offset), number);
        EXPECT_TRUE(taken.insert(number).second) << number;
    }
    EXPECT_EQ(taken.size(), 1000u);
    EXPECT_EQ(*taken.rbegin(), 999u);
}

using cnp::Fault;

// The kinds of CNPs the generator makes beside the valid ones: those that
// break one rule on purpose, and foreign residents'.
constexpr Fault faults[] = {Fault::controlDigit, Fault::day, Fault::month, Fault::length, Fault::nonDigit,
                            Fault::firstDigitZero};

// Each fault over many seeds and CNPs, with the options a user combines:
// the library's check names exactly that fault.
TEST(GeneratedFaults, TheCheckNamesTheFault)
{
    cnp::GeneratorOptions fixed = onDay({2024, 6, 15});
    fixed.countyCode = 12;
    fixed.registryNumber = 7;
    cnp::GeneratorOptions aged = onDay({2024, 6, 15});
    aged.age = cnp::AgeRange{18, 65};
    aged.sex = cnp::Sex::female;
    cnp::GeneratorOptions leapDays = onDay({2024, 6, 15});
    leapDays.born = cnp::DateRange{{1900, 2, 1}, {1900, 2, 28}};  // February of a common year
    for (const Fault fault : faults) {
        for (const cnp::GeneratorOptions& options : {onDay({2024, 6, 15}), fixed, aged, leapDays}) {
            for (const bool foreign : {false, true}) {
                if (fault == Fault::firstDigitZero && (foreign || options.sex))
                    continue;
                for (std::uint32_t seed = 1; seed <= 100; ++seed) {
                    cnp::Generator generator(options, cnp::CNPKind{foreign, fault}, seed);
                    for (int i = 0; i < 10; ++i) {
                        const std::string text = generator.next();
                        ASSERT_EQ(cnp::check(text).fault, fault)
                            << text << " seed " << seed << " fault " << static_cast<int>(fault);
                    }
                }
            }
        }
    }
}

// The fault's draws come after the person's: the first CNP of a seed is
// the valid one of that seed with only the fault changed.
TEST(GeneratedFaults, ChangeOnlyTheirField)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const std::string valid = cnp::Generator(onDay({2024, 6, 15}), seed).next();
        auto faulty = [&](Fault fault) { return cnp::Generator(onDay({2024, 6, 15}), cnp::CNPKind{false, fault}, seed).next(); };
        const std::string control = faulty(Fault::controlDigit);
        EXPECT_EQ(control.substr(0, 12), valid.substr(0, 12));
        EXPECT_NE(control[12], valid[12]);
        const std::string zero = faulty(Fault::firstDigitZero);
        EXPECT_EQ(zero[0], '0');
        EXPECT_EQ(zero.substr(1, 11), valid.substr(1, 11));
        for (const Fault fault : {Fault::day, Fault::month}) {
            const std::string date = faulty(fault);
            EXPECT_EQ(date.substr(0, 3), valid.substr(0, 3));
            EXPECT_EQ(date.substr(7, 5), valid.substr(7, 5));
        }
        EXPECT_EQ(faulty(Fault::day).substr(3, 2), valid.substr(3, 2));
        EXPECT_EQ(faulty(Fault::month).substr(5, 2), valid.substr(5, 2));
        const std::string length = faulty(Fault::length);
        ASSERT_TRUE(length.size() == 12 || length.size() == 14) << length;
        EXPECT_EQ(length.substr(0, 12), valid.substr(0, 12));
        if (length.size() == 14) {
            EXPECT_EQ(length.substr(0, 13), valid);
        }
        const std::string letter = faulty(Fault::nonDigit);
        int changed = 0;
        for (std::size_t i = 0; i < 13; ++i) {
            if (letter[i] != valid[i]) {
                ++changed;
                EXPECT_TRUE(letter[i] >= 'A' && letter[i] <= 'Z') << letter;
            }
        }
        EXPECT_EQ(changed, 1) << letter;
    }
}

// Both kinds of length over a few seeds, and the nonexistent days that a
// month of each length gives.
TEST(GeneratedFaults, DrawTheirVariants)
{
    std::set<std::size_t> lengths;
    std::set<std::string> februaryDays;
    cnp::GeneratorOptions february = onDay({2024, 6, 15});
    february.born = cnp::DateRange{{1900, 2, 10}, {1900, 2, 10}};
    cnp::Generator cut(onDay({2024, 6, 15}), cnp::CNPKind{false, Fault::length}, 5);
    cnp::Generator days(february, cnp::CNPKind{false, Fault::day}, 5);
    cnp::Generator foreignDays(february, cnp::CNPKind{true, Fault::day}, 5);
    for (int i = 0; i < 200; ++i) {
        lengths.insert(cut.next().size());
        februaryDays.insert(days.next().substr(5, 2));
        // 1900 is a common year but 2000, read for year 00 without a
        // century, a leap year: the 29th exists there.
        const std::string foreign = foreignDays.next().substr(5, 2);
        EXPECT_TRUE(foreign == "30" || foreign == "31") << foreign;
    }
    EXPECT_EQ(lengths, (std::set<std::size_t>{12, 14}));
    EXPECT_EQ(februaryDays, (std::set<std::string>{"29", "30", "31"}));
    cnp::GeneratorOptions january = onDay({2024, 6, 15});
    january.born = cnp::DateRange{{1990, 1, 5}, {1990, 1, 5}};
    EXPECT_EQ(cnp::Generator(january, cnp::CNPKind{false, Fault::day}, 1).next().substr(3, 4), "0132");
}

TEST(ForeignResidents, ValidWithSevenOrEight)
{
    cnp::GeneratorOptions options = onDay({2024, 6, 15});
    options.born = cnp::DateRange{{1999, 12, 1}, {2000, 3, 31}};  // 29 February 2000 among them
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        cnp::Generator generator(options, cnp::CNPKind{true, Fault::none}, seed);
        for (int i = 0; i < 10; ++i) {
            const std::string text = generator.next();
            ASSERT_TRUE(cnp::isValid(text)) << text;
            ASSERT_TRUE(text[0] == '7' || text[0] == '8') << text;
            EXPECT_TRUE(text.substr(1, 2) == "99" || text.substr(1, 2) == "00") << text;
        }
    }
    options.sex = cnp::Sex::female;
    EXPECT_EQ(cnp::Generator(options, cnp::CNPKind{true, Fault::none}, 1).next()[0], '8');
    options.sex = cnp::Sex::male;
    EXPECT_EQ(cnp::Generator(options, cnp::CNPKind{true, Fault::none}, 1).next()[0], '7');
}

// Two birth dates 100 years apart give a foreign resident the same CNP.
TEST(ForeignResidents, UniqueWithinACentury)
{
    cnp::GeneratorOptions options = onDay({2024, 6, 15});
    options.unique = true;
    options.born = cnp::DateRange{{1924, 6, 16}, {2024, 6, 15}};
    EXPECT_NO_THROW(cnp::Generator(options, cnp::CNPKind{true, Fault::none}, 1));
    options.born = cnp::DateRange{{1924, 6, 15}, {2024, 6, 15}};
    EXPECT_THROW(cnp::Generator(options, cnp::CNPKind{true, Fault::none}, 1), std::invalid_argument);
    // A small space taken whole: every CNP once.
    options.born = cnp::DateRange{{1990, 1, 1}, {1990, 1, 1}};
    options.countyCode = 12;
    cnp::Generator all(options, cnp::CNPKind{true, Fault::none}, 3);
    all.reserve(1998);
    std::set<std::string> made;
    for (int i = 0; i < 1998; ++i)
        made.insert(all.next());
    EXPECT_EQ(made.size(), 1998u);
}

TEST(GeneratedFaults, RefusedWhereTheyCannotHold)
{
    cnp::GeneratorOptions unique = onDay({2024, 6, 15});
    unique.unique = true;
    cnp::GeneratorOptions female = onDay({2024, 6, 15});
    female.sex = cnp::Sex::female;
    struct Case {
        const char* name;
        cnp::GeneratorOptions options;
        cnp::CNPKind kind;
    } const cases[] = {
        {"fault with unique", unique, {false, Fault::controlDigit}},
        {"first digit 0 with a sex", female, {false, Fault::firstDigitZero}},
        {"first digit 0 of a foreign resident", onDay({2024, 6, 15}), {true, Fault::firstDigitZero}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(cnp::Generator(c.options, c.kind, 1), std::invalid_argument) << c.name;
    cnp::Generator cut(onDay({2024, 6, 15}), cnp::CNPKind{false, Fault::length}, 1);
    char out[13];
    EXPECT_THROW(cut.next(out), std::logic_error);
}

}  // namespace
