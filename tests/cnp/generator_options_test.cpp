// The generator's options read from their texts, checked together, and
// refused in the words every surface writes; the generators of one seed for
// many option sets, and their state.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <cnp/cnp.h>

#include "refused_options.h"

namespace {

using Reader = void (*)(cnp::GeneratorOptions&, std::string_view);

// One reader, the text given to it, and the refusal it should throw.
struct ReaderCase {
    Reader read;
    std::string text;
    std::string refusal;  // empty: accepted
};

// Each reader either accepts its text or throws OptionError whose value() is that text exactly as
// given.
TEST(GeneratorOptions, EachTextIsReadOrRefusedWithWordsThatNameTheValue)
{
    // A date needs four digits of year and two each of month and day, so 1975-4-3 is refused; an
    // age too long to hold gets the format message, not a range; today may be any day up to
    // 9999-12-31, since only birth years are bounded; codes 47 and 80, though decode names them,
    // are refused; and a near miss of a county name suggests the nearest one.
    const ReaderCase cases[] = {
        {cnp::readSex, "m", ""},
        {cnp::readSex, "f", ""},
        {cnp::readSex, "M", ""},
        {cnp::readSex, "F", ""},
        {cnp::readSex, "Male", ""},
        {cnp::readSex, "FEMALE", ""},
        {cnp::readSex, "Masculin", ""},
        {cnp::readSex, "feminin", ""},
        {cnp::readSex, "x", "expected m (male) or f (female), in any letter case"},
        {cnp::readSex, "", "expected m (male) or f (female), in any letter case"},
        {cnp::readSex, "mf", "expected m (male) or f (female), in any letter case"},
        {cnp::readBorn, "1975-04-30", ""},
        {cnp::readBorn, "1800-01-01..2099-12-31", ""},
        {cnp::readBorn, "1990", ""},
        {cnp::readBorn, "1990..1999", ""},
        {cnp::readBorn, "2000-02-29", ""},
        {cnp::readBorn, "2090", ""},
        {cnp::readBorn, "2100-01-01", "a CNP encodes birth years 1800 to 2099"},
        {cnp::readBorn, "1799-12-31..1980-01-01", "a CNP encodes birth years 1800 to 2099"},
        {cnp::readBorn, "1975-04-31", "1975-04-31 does not exist"},
        {cnp::readBorn, "1900-02-29", "1900-02-29 does not exist"},
        {cnp::readBorn, "1990..1980", "the range ends before it starts"},
        {cnp::readBorn, "1990-01-02..1990-01-01", "the range ends before it starts"},
        {cnp::readBorn, "yesterday", "expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO"},
        {cnp::readBorn, "1975-4-3", "expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO"},
        {cnp::readBorn, "1990..", "expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO"},
        {cnp::readBorn, "1990..1991..1992", "expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO"},
        {cnp::readBorn, "", "expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO"},
        {cnp::readAge, "18", ""},
        {cnp::readAge, "0", ""},
        {cnp::readAge, "18..65", ""},
        {cnp::readAge, "999", ""},
        {cnp::readAge, "65..18", "the range ends before it starts"},
        {cnp::readAge, "-1", "expected an age A or a range A..B, in whole years 0 to 999"},
        {cnp::readAge, "18..", "expected an age A or a range A..B, in whole years 0 to 999"},
        {cnp::readAge, "1000", "expected an age A or a range A..B, in whole years 0 to 999"},
        {cnp::readAge, "adult", "expected an age A or a range A..B, in whole years 0 to 999"},
        {cnp::readAge, "99999999999..1", "expected an age A or a range A..B, in whole years 0 to 999"},
        {cnp::readToday, "2024-02-29", ""},
        {cnp::readToday, "1800-01-01", ""},
        {cnp::readToday, "2150-06-01", ""},
        {cnp::readToday, "9999-12-31", ""},
        {cnp::readToday, "2023-02-29", "2023-02-29 does not exist"},
        {cnp::readToday, "2024-13-45", "2024-13-45 does not exist"},
        {cnp::readToday, "2024", "expected a date YYYY-MM-DD"},
        {cnp::readToday, "1799-12-31", "expected a day from 1800-01-01 to 9999-12-31"},
        {cnp::readCounty, "Cluj", ""},
        {cnp::readCounty, "bucuresti-6", ""},
        {cnp::readCounty, "52", ""},
        {cnp::readCounty, "70", ""},
        {cnp::readCounty, "Atlantis",
         "no such county (a county's name, its car plate letters, Sector 1 to 6 or a code 1 to 46, 51, 52 or 70)"},
        {cnp::readCounty, "Bucurest",
         "no such county; did you mean Bucuresti? (a county's name, its car plate letters, Sector 1 to 6 or a "
         "code 1 to 46, 51, 52 or 70)"},
        {cnp::readCounty, "47", "no such county code (1 to 46, 51, 52 or 70)"},
        {cnp::readCounty, "80", "no such county code (1 to 46, 51, 52 or 70)"},
        {cnp::readCounty, "0", "no such county code (1 to 46, 51, 52 or 70)"},
        {cnp::readCounty, "-12", "no such county code (1 to 46, 51, 52 or 70)"},
        {cnp::readCounty, "99999999999", "no such county code (1 to 46, 51, 52 or 70)"},
        {cnp::readRegistryNumber, "1", ""},
        {cnp::readRegistryNumber, "999", ""},
        {cnp::readRegistryNumber, "0", "a registry number is 1 to 999"},
        {cnp::readRegistryNumber, "1000", "a registry number is 1 to 999"},
        {cnp::readRegistryNumber, "-5", "a registry number is 1 to 999"},
        {cnp::readRegistryNumber, "7x", "a registry number is 1 to 999"},
    };
    // Fresh options for each case, so no earlier reading is kept.
    for (const ReaderCase& c : cases) {
        cnp::GeneratorOptions options;
        try {
            c.read(options, c.text);
            // Reached only when the reader did not throw, which must be a case with no refusal.
            EXPECT_EQ(c.refusal, "") << c.text << " accepted";
        } catch (const cnp::OptionError& refused) {
            EXPECT_EQ(refused.refusal(), c.refusal) << c.text;
            EXPECT_EQ(refused.value(), c.text);
        }
    }
}

// Names as people type them, plate letters, sectors and codes.
TEST(GeneratorOptions, CountyByNameAbbreviationSectorOrCode)
{
    // Both Romanian spellings of ș and ş are read, names may be split by spaces, dashes or commas,
    // and a code may carry a leading zero; sector n takes code 40 plus n.
    const std::pair<const char*, int> cases[] = {
        {"Calarasi", 51},  {"satu mare", 30},  {"Bistrița Năsăud", 6}, {"CARAŞ - SEVERIN", 11},
        {"09", 9},         {"70", 70},         {"CJ", 12},              {"is", 22},
        {"B", 40},         {"Sector 1", 41},   {"Sectorul 6", 46},      {"Bucuresti Sector 3", 43},
        {"bucurești", 40}, {"Giurgiu", 52},
        // Sectors and plates as people write them; Bucharest's plate is the
        // city, as its name is, not Bacau, the nearest name.
        {"Sectorul 1", 41}, {"sectorul 2", 42}, {"SECTOR 3", 43},
        {"Sector-4", 44}, {"sector5", 45}, {"Bucuresti Sector 6", 46},
        {"București Sectorul 1", 41}, {"Bucureşti-Sectorul-2", 42}, {"BUCUREȘTI, SECTORUL 3", 43},
        {"bucuresti sector 4", 44}, {"Bucuresti-5", 45}, {"Bucuresti", 40},
        {"cj", 12}, {"Is", 22}, {"AB", 1},
        {"VN", 39}, {"CL", 51}, {"GR", 52},
        {"IF", 23}, {"OT", 28}, {"MM", 24},
        {"Olt", 28}, {"b", 40},
    };
    // readCounty throws on a refusal, so every case here must be accepted.
    for (const auto& [text, code] : cases) {
        cnp::GeneratorOptions options;
        cnp::readCounty(options, text);
        EXPECT_EQ(options.countyCode, code) << text;
    }
}

// Letter case and the spelled-out words give the sex written in the output.
TEST(GeneratorOptions, SexInAnyLetterCase)
{
    // The Romanian words Masculin and Feminin are read as well as the English ones.
    const std::pair<const char*, cnp::Sex> cases[] = {
        {"m", cnp::Sex::male},      {"M", cnp::Sex::male},        {"MALE", cnp::Sex::male},
        {"Masculin", cnp::Sex::male}, {"f", cnp::Sex::female},    {"F", cnp::Sex::female},
        {"female", cnp::Sex::female}, {"FEMININ", cnp::Sex::female},
    };
    for (const auto& [text, sex] : cases) {
        cnp::GeneratorOptions options;
        cnp::readSex(options, text);
        EXPECT_EQ(options.sex, sex) << text;
    }
}

TEST(GeneratorOptions, CountsSeedsAndNames)
{
    // readCount takes the whole range of std::uint64_t; one past its maximum, a sign or a leading
    // space is refused.
    EXPECT_EQ(cnp::readCount("0"), 0u);
    EXPECT_EQ(cnp::readCount("18446744073709551615"), UINT64_MAX);
    EXPECT_THROW(cnp::readCount("18446744073709551616"), cnp::OptionError);
    EXPECT_THROW(cnp::readCount("+1"), cnp::OptionError);
    EXPECT_THROW(cnp::readCount(" 1"), cnp::OptionError);
    // readSeed is bounded by std::uint32_t in the same way.
    EXPECT_EQ(cnp::readSeed("4294967295"), UINT32_MAX);
    EXPECT_THROW(cnp::readSeed("4294967296"), cnp::OptionError);
    cnp::GeneratorOptions options;
    // readOption picks the reader by the option's name.
    cnp::readOption(options, "registry", "7");
    EXPECT_EQ(options.registryNumber, 7);
    // An unknown option name is refused with std::invalid_argument.
    EXPECT_THROW(cnp::readOption(options, "colour", "red"), std::invalid_argument);
}

// The options of a request as their texts, read by the library.
using Texts = std::vector<std::pair<std::string, std::string>>;

// Options are read in the order given; unique takes no text, so it is set directly.
cnp::GeneratorOptions read(const Texts& texts)
{
    cnp::GeneratorOptions options;
    for (const auto& [name, text] : texts) {
        if (name == "unique")
            options.unique = true;
        else
            cnp::readOption(options, name, text);
    }
    return options;
}

// Birth ranges worked out by hand: age A to B on day T is being born after
// T minus B + 1 years and on or before T minus A years.
TEST(GeneratorOptions, BirthRangeFromBornAgeOrTheDefault)
{
    // On a leap day: age 18..65 on 2024-02-29 ends at 2006-02-28, as 2006 has no 29 February, and
    // starts the day after 1958-02-28 (T minus 66 years), so 1958-03-01; the default range holds
    // both of its end days.
    struct Case {
        const char* name;
        Texts options;
        cnp::Date first;
        cnp::Date last;
    } const cases[] = {
        {"default: the 100 years up to today", {{"today", "2024-06-15"}}, {1924, 6, 15}, {2024, 6, 15}},
        {"default from a leap day", {{"today", "2000-02-29"}}, {1900, 2, 28}, {2000, 2, 29}},
        {"adults of working age on a leap day", {{"age", "18..65"}, {"today", "2024-02-29"}},
         {1958, 3, 1}, {2006, 2, 28}},
        {"babies under one, the year holding a leap day", {{"age", "0"}, {"today", "2025-02-28"}},
         {2024, 2, 29}, {2025, 2, 28}},
        {"aged 100 across the century", {{"age", "100"}, {"today", "2000-02-29"}}, {1899, 3, 1}, {1900, 2, 28}},
        {"born keeps its range; today does not move it", {{"born", "1990..1999"}, {"today", "2024-06-15"}},
         {1990, 1, 1}, {1999, 12, 31}},
    };
    for (const Case& c : cases) {
        // Each case gives today or born, so no result depends on the day the test runs.
        const cnp::DateRange range = cnp::birthRange(read(c.options));
        EXPECT_EQ(range.first, c.first) << c.name;
        EXPECT_EQ(range.last, c.last) << c.name;
    }
}

// Refusals come from the constructor or from reserve, both inside the try; with born and age both
// given, the one named is age.
TEST(GeneratorOptions, RequestsThatCannotBeDrawnAreRefused)
{
    struct Case {
        Texts options;
        std::uint64_t count;
        std::string error;
    } const cases[] = {
        {{{"born", "1990"}, {"age", "30"}}, 1, "age 30: born and age each set the birth dates: give one of them"},
        {{{"age", "0..250"}, {"today", "2024-06-15"}}, 1,
         "age 0..250: on 2024-06-15 people of these ages were born 1773-06-16 to 2024-06-15; "
         "a CNP encodes birth years 1800 to 2099"},
        {{{"age", "10"}, {"today", "2112-01-01"}}, 1,
         "age 10: on 2112-01-01 people of these ages were born 2101-01-02 to 2102-01-01; "
         "a CNP encodes birth years 1800 to 2099"},
        {{{"today", "1850-05-01"}}, 1,
         "today 1850-05-01: the default birth dates, the 100 years up to that day, are 1750-05-01 to "
         "1850-05-01; a CNP encodes birth years 1800 to 2099: choose them with born or age"},
        {{{"sex", "m"}, {"born", "2005-02-28"}, {"county", "40"}, {"unique", ""}}, 1000,
         "unique: these options allow 999 distinct CNPs, fewer than the 1000 asked for"},
        {{{"born", "2005-02-28"}, {"county", "40"}, {"registry", "1"}, {"unique", ""}}, 3,
         "unique: these options allow 2 distinct CNPs, fewer than the 3 asked for"},
        {{{"sex", "F"}, {"born", "2005-02-28"}, {"county", "40"}, {"registry", "1"}, {"unique", ""}}, 2,
         "unique: these options allow 1 distinct CNP, fewer than the 2 asked for"},
    };
    // The unique cases compare the count with possibleCNPs: a man born on one day in county 40 has
    // 999 registries; fixing the registry instead leaves the 2 sexes, and fixing both leaves 1.
    for (const Case& c : cases) {
        try {
            cnp::Generator generator(read(c.options), 1);
            // reserve checks the count against what the options allow, before any CNP is drawn.
            generator.reserve(c.count);
            ADD_FAILURE() << "accepted: " << c.error;
        } catch (const cnp::OptionError& refused) {
            EXPECT_EQ(refused.what(), c.error);
        }
    }
}

// Days of the range times 2 sexes times 48 counties times 999 numbers,
// each factor 1 when its field is fixed.
TEST(GeneratorOptions, PossibleCNPsCountEveryFreeField)
{
    // 2 sexes, 48 counties and 999 registries make 95904 CNPs for a day on which no field is
    // fixed.
    struct Case {
        Texts options;
        std::uint64_t possible;
    } const cases[] = {
        {{{"sex", "m"}, {"born", "2005-02-28"}, {"county", "40"}}, 999},
        {{{"sex", "m"}, {"born", "2005-02-28"}, {"county", "40"}, {"registry", "7"}}, 1},
        {{{"born", "2000-02-28..2000-03-01"}, {"registry", "7"}}, 3 * 2 * 48},
        {{{"born", "2000"}}, 35100864},  // 366 * 95904
        // Births from 8 May 2024 on carry code 70 unless a county is fixed:
        // 1 of those days, 1 county; 7 May, 48; 2025 has 365 days of one.
        {{{"born", "2024-05-07..2024-05-08"}, {"sex", "m"}, {"registry", "5"}}, 48 + 1},
        {{{"born", "2024-05-07..2024-05-08"}, {"county", "Cluj"}}, 2 * 2 * 999},
        {{{"born", "2025"}}, 365 * 2 * 999},
        {{{"born", "2024"}}, 128 * 95904 + 238 * 2 * 999},
        {{{"today", "2024-06-15"}}, 36487ull * 95904 + 39 * 2 * 999},
        {{{"born", "1800-01-01..2099-12-31"}}, 81942ull * 95904 + 27631 * 2 * 999},
    };
    // 2024 splits into 128 days up to 7 May, 95904 CNPs each, and 238 from 8 May, 2 times 999
    // each; the default range up to 2024-06-15 holds 39 days from 8 May.
    for (const Case& c : cases)
        EXPECT_EQ(cnp::possibleCNPs(read(c.options)), c.possible);
}

// The table every surface checks, checked on the library itself: each row
// is refused naming its option, in its words.
TEST(GeneratorOptions, TheTableOfRefusedOptions)
{
    // refusedOptions comes from refused_options.h; each row gives the option, its value, the
    // options it needs beside it and the expected refusal.
    const std::vector<RefusedOption> rows = refusedOptions();
    ASSERT_GE(rows.size(), 25u);
    for (const RefusedOption& row : rows) {
        // A count and a seed of 1 unless the row sets them, then the row's companions, then the
        // option under test, which overrides a companion of the same name.
        std::map<std::string, std::string> texts{{"n", "1"}, {"seed", "1"}};
        for (const auto& [name, text] : row.with)
            texts[name] = text;
        texts[row.option] = row.value;
        try {
            // n and seed are read like any other option, so a row can refuse either of them.
            const std::uint64_t count = cnp::readCount(texts["n"]);
            const std::uint32_t seed = cnp::readSeed(texts["seed"]);
            cnp::GeneratorOptions options;
            // std::map visits the names in alphabetical order, so readOption sees them sorted, not
            // in the row's order; n and seed were read above and are skipped.
            for (const auto& [name, text] : texts) {
                if (name == "unique")
                    options.unique = true;
                else if (name != "n" && name != "seed")
                    cnp::readOption(options, name, text);
            }
            // Refusals that need every option together come from the constructor or from reserve.
            cnp::Generator generator(options, seed);
            generator.reserve(count);
            ADD_FAILURE() << row.option << " " << row.value << " accepted";
        } catch (const cnp::OptionError& refused) {
            EXPECT_EQ(refused.option(), row.option) << row.value;
            EXPECT_EQ(refused.refusal(), row.refusal) << row.option << " " << row.value;
        }
    }
}

// The options of a request with today added last, so nothing depends on the day the test runs.
cnp::GeneratorOptions onDay(const char* today, Texts more = {})
{
    more.emplace_back("today", today);
    return read(more);
}

// reserve comes first, so a unique stream too small for the count refuses before drawing.
std::vector<std::string> take(cnp::Generator& generator, std::uint64_t count)
{
    generator.reserve(count);
    std::vector<std::string> made;
    for (std::uint64_t i = 0; i < count; ++i)
        made.push_back(generator.next());
    return made;
}

// The first list followed by the second.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The first options asked for draw from stream 0 (a Generator of the seed,
// `cnp generate --seed`), each other set from the next stream in the order
// first asked for; options asked for again continue their stream.
TEST(GeneratorStreams, OptionsContinueTheirOwnStream)
{
    // Both sets share one reference day, so every draw below is fixed by the seed.
    const cnp::GeneratorOptions men = onDay("2024-06-15", {{"sex", "m"}});
    const cnp::GeneratorOptions cluj = onDay("2024-06-15", {{"county", "Cluj"}, {"unique", ""}});
    // Streams of seed 5: the first options asked for draw from stream 0, the next new ones from
    // stream 1.
    cnp::GeneratorStreams streams(5);
    const std::vector<std::string> firstMen = take(streams.of(men), 3);
    const std::vector<std::string> firstCluj = take(streams.of(cluj), 2);
    // Asked for again, the men's stream continues after its first 3, although Cluj drew in
    // between.
    const std::vector<std::string> moreMen = take(streams.of(men), 4);
    const std::vector<std::string> moreCluj = take(streams.of(cluj), 500);

    // A Generator of options and seed alone draws the stream 0 sequence.
    cnp::Generator menAlone(men, 5);
    EXPECT_EQ(joined(firstMen, moreMen), take(menAlone, 7));
    // Stream 1 made alone, its number given after the kind and the seed.
    cnp::Generator clujAlone(cluj, cnp::CNPKind{}, 5, 1);
    EXPECT_EQ(joined(firstCluj, moreCluj), take(clujAlone, 502));
    // The same options under seed 6 draw other CNPs.
    cnp::Generator clujOfSeed6(cluj, 6);
    EXPECT_NE(firstCluj, take(clujOfSeed6, 2));
    EXPECT_EQ(streams.seed(), 5u);
}

// A refused option set starts no stream: the next one takes stream 1.
TEST(GeneratorStreams, RefusedOptionsStartNoStream)
{
    cnp::GeneratorStreams streams(8);
    // The default options take stream 0.
    take(streams.of(onDay("2024-06-15")), 1);
    cnp::GeneratorOptions refused = onDay("2024-06-15");
    // Age 65..18 set directly, past readAge, so the refusal comes from streams.of itself.
    refused.age = cnp::AgeRange{65, 18};
    EXPECT_THROW(streams.of(refused), cnp::OptionError);
    const cnp::GeneratorOptions women = onDay("2024-06-15", {{"sex", "f"}});
    // Women are the second options accepted, so they draw from stream 1.
    cnp::Generator second(women, cnp::CNPKind{}, 8, 1);
    EXPECT_EQ(take(streams.of(women), 5), take(second, 5));
}

// The state holds each stream's options, reference day and position: made
// again from it, the streams continue where they stood, the unique ones
// without a CNP made before, also past the half where they shuffle.
TEST(GeneratorStreams, StateTakesEveryStreamOnWhereItStood)
{
    // One day, one sex and one county leave only the registry free: 999 distinct CNPs.
    const cnp::GeneratorOptions small =
        read({{"born", "2000-01-01"}, {"sex", "m"}, {"county", "12"}, {"unique", ""}});
    const cnp::GeneratorOptions ages = read({{"age", "18..65"}});
    cnp::GeneratorStreams streams(11);
    // 600 of the 999 are drawn before the state is taken.
    const std::vector<std::string> before = take(streams.of(small), 600);
    take(streams.of(ages), 10);
    // The state is text: a header line, the seed, then one line per stream in the order the
    // streams started, with the count made, the day and the options.
    const std::string state = streams.state();
    EXPECT_EQ(state.rfind("cnp generator streams 1\nseed 11\n"
                          "stream made=600 day=",
                          0),
              0u)
        << state;
    // The second stream's line follows the first's options, the ages stream carrying no unique.
    EXPECT_NE(state.find(" born=2000-01-01 sex=m county=12 unique\nstream made=10 day="), std::string::npos)
        << state;

    // Made from the state, the streams write back the same text.
    cnp::GeneratorStreams restored(state);
    EXPECT_EQ(restored.state(), state);
    // The 399 left bring the total to 999, the whole of what these options allow.
    const std::vector<std::string> after = take(restored.of(small), 399);
    EXPECT_EQ(after, take(streams.of(small), 399));
    EXPECT_EQ(take(restored.of(ages), 10), take(streams.of(ages), 10));
    // All 999 are distinct across the saving and the restoring.
    std::set<std::string> unique(before.begin(), before.begin() + 600);
    unique.insert(after.begin(), after.end());
    EXPECT_EQ(unique.size(), 999u);
    // With all 999 drawn, reserve refuses even one more.
    EXPECT_THROW(restored.of(small).reserve(1), cnp::OptionError);

    // The copy holds its own positions: drawing from it leaves restored where it stood, so both
    // give the same next 3.
    cnp::GeneratorStreams copy = restored;
    EXPECT_EQ(take(copy.of(ages), 3), take(restored.of(ages), 3));
}

TEST(GeneratorStreams, TextsThatAreNoStateAreRefusedByLine)
{
    // Each refusal names its line: the header, the seed, or a stream line whose options are read
    // and checked again, down to a unique stream that claims more made than its options allow.
    const std::pair<const char*, const char*> cases[] = {
        {"", "not a generator state: line 1: expected \"cnp generator streams 1\""},
        {"cnp generator streams 2\nseed 1\n", "not a generator state: line 1: expected \"cnp generator streams 1\""},
        {"cnp generator streams 1\n", "not a generator state: line 2: expected the seed"},
        {"cnp generator streams 1\nseed -1\n",
         "not a generator state: line 2: seed -1: expected a whole number 0 to 4294967295"},
        {"cnp generator streams 1\nseed 1\nstream made=1\n",
         "not a generator state: line 3: a stream without its day: stream made=1"},
        {"cnp generator streams 1\nseed 1\nstream made=1 day=2024-06-15 age=65..18\n",
         "not a generator state: line 3: age 65..18: the range ends before it starts"},
        {"cnp generator streams 1\nseed 1\nstream made=1000 day=2024-06-15 born=2000-01-01 sex=m county=12 "
         "unique\n",
         "not a generator state: line 3: unique: these options allow 999 distinct CNPs, fewer than the 1000 "
         "asked for"},
        {"cnp generator streams 1\nseed 1\nstream made=1 day=2024-06-15 colour=red\n",
         "not a generator state: line 3: no generator option is named colour"},
    };
    for (const auto& [state, message] : cases) {
        try {
            // The text is passed as std::string_view, to the constructor that reads a state.
            cnp::GeneratorStreams streams{std::string_view(state)};
            ADD_FAILURE() << "accepted: " << state;
        } catch (const std::invalid_argument& refused) {
            // The whole message is compared, its prefix and line included.
            EXPECT_EQ(refused.what(), std::string(message));
        }
    }
}

}  // namespace
