// The counties' abbreviations, and the generator's other kinds of CNPs:
// foreign residents' and those that break one rule on purpose.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

#include <cnp/cnp.h>

namespace {

using cnp::Date;
using cnp::Fault;

// The plates' letters, written down by hand from the list of Romanian
// counties, by county code.
TEST(CountyAbbreviations, AsOnCarPlates)
{
    // Each case pairs a county code with the letters expected for it; codes not listed here but
    // checked below must give no abbreviation at all.
    struct Case {
        int code;
        const char* abbreviation;
    } const cases[] = {
        {1, "AB"},  {2, "AR"},  {3, "AG"},  {4, "BC"},  {5, "BH"},  {6, "BN"},  {7, "BT"},
        {8, "BV"},  {9, "BR"},  {10, "BZ"}, {11, "CS"}, {12, "CJ"}, {13, "CT"}, {14, "CV"},
        {15, "DB"}, {16, "DJ"}, {17, "GL"}, {18, "GJ"}, {19, "HR"}, {20, "HD"}, {21, "IL"},
        {22, "IS"}, {23, "IF"}, {24, "MM"}, {25, "MH"}, {26, "MS"}, {27, "NT"}, {28, "OT"},
        {29, "PH"}, {30, "SM"}, {31, "SJ"}, {32, "SB"}, {33, "SV"}, {34, "TR"}, {35, "TM"},
        {36, "TL"}, {37, "VS"}, {38, "VL"}, {39, "VN"}, {40, "B"},  {41, "B"},  {46, "B"},
        {51, "CL"}, {52, "GR"},
    };
    // The code is streamed with each failure so a mismatch names the county it came from.
    for (const Case& c : cases)
        EXPECT_EQ(cnp::countyAbbreviation(c.code), c.abbreviation) << c.code;
    // Zero, negative codes and codes between or beyond the counties must give an empty optional,
    // not letters.
    for (int code : {0, 47, 48, 49, 50, 53, 70, 80, 99, -1})
        EXPECT_FALSE(cnp::countyAbbreviation(code).has_value()) << code;
}

// One abbreviation a county, Bucharest's seven codes sharing one: 42 in all.
TEST(CountyAbbreviations, OnlyBucharestSharesOne)
{
    // Abbreviations go into a set so repeats collapse; only Bucharest's "B" may repeat, which
    // leaves 42 distinct.
    std::set<std::string> distinct;
    // The loop relies on countyAbbreviations being indexed in step with countyTable, entry i of
    // one describing the county at entry i of the other.
    for (std::size_t i = 0; i < cnp::countyTable.size(); ++i) {
        const std::string abbreviation = cnp::countyAbbreviations[i];
        // Comparing the two booleans checks both directions: "B" must appear for every code from
        // 40 to 46 and for no other code.
        EXPECT_EQ(abbreviation == "B", cnp::countyTable[i].code >= 40 && cnp::countyTable[i].code <= 46)
            << cnp::countyTable[i].name;
        distinct.insert(abbreviation);
    }
    EXPECT_EQ(distinct.size(), 42u);
}

// Fixes today to 15 June 2024 so that ages and birth ranges resolve to the same dates on every
// run.
cnp::GeneratorOptions on2024()
{
    cnp::GeneratorOptions options;
    options.today = Date{2024, 6, 15};
    return options;
}

// Every fault these tests drive; Fault::none is left out, since valid foreign CNPs are tested on
// their own.
constexpr Fault faults[] = {Fault::controlDigit, Fault::day, Fault::month, Fault::length, Fault::nonDigit,
                            Fault::firstDigitZero};

// Each fault over many seeds and CNPs, with the options a user combines:
// the library's check names exactly that fault.
TEST(GeneratedFaults, TheCheckNamesTheFault)
{
    cnp::GeneratorOptions fixed = on2024();
    fixed.countyCode = 12;
    fixed.registryNumber = 7;
    cnp::GeneratorOptions aged = on2024();
    aged.age = cnp::AgeRange{18, 65};
    aged.sex = cnp::Sex::female;
    // Births confined to February 1900, a common year, so that a day fault must leave February
    // without a 29th.
    cnp::GeneratorOptions leapDays = on2024();
    leapDays.born = cnp::DateRange{{1900, 2, 1}, {1900, 2, 28}};  // February of a common year
    for (const Fault fault : faults) {
        for (const cnp::GeneratorOptions& options : {on2024(), fixed, aged, leapDays}) {
            for (const bool foreign : {false, true}) {
                // A first digit of 0 can carry neither a sex nor a foreign resident, and the
                // generator refuses those combinations, as RefusedWhereTheyCannotHold shows; a set
                // sex makes the optional true.
                if (fault == Fault::firstDigitZero && (foreign || options.sex))
                    continue;
                for (std::uint32_t seed = 1; seed <= 100; ++seed) {
                    cnp::Generator generator(options, cnp::CNPKind{foreign, fault}, seed);
                    for (int i = 0; i < 10; ++i) {
                        const std::string text = generator.next();
                        // The check must report exactly the requested fault, not merely some
                        // fault; ASSERT stops at the first mismatch.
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
        // The plain generator's first CNP for this seed; each faulty generator below starts from
        // the same seed, so only its faulted field may differ.
        const std::string valid = cnp::Generator(on2024(), seed).next();
        auto faulty = [&](Fault fault) { return cnp::Generator(on2024(), cnp::CNPKind{false, fault}, seed).next(); };
        const std::string control = faulty(Fault::controlDigit);
        // Index 12 is the control digit; everything before it must match and the digit itself must
        // differ.
        EXPECT_EQ(control.substr(0, 12), valid.substr(0, 12));
        EXPECT_NE(control[12], valid[12]);
        const std::string zero = faulty(Fault::firstDigitZero);
        EXPECT_EQ(zero[0], '0');
        EXPECT_EQ(zero.substr(1, 11), valid.substr(1, 11));
        // Indexes 0 to 2 hold the sex digit and year, 7 to 11 the county and registry number; a
        // date fault must touch neither.
        for (const Fault fault : {Fault::day, Fault::month}) {
            const std::string date = faulty(fault);
            EXPECT_EQ(date.substr(0, 3), valid.substr(0, 3));
            EXPECT_EQ(date.substr(7, 5), valid.substr(7, 5));
        }
        // Indexes 3 and 4 hold the month and 5 and 6 the day, so a day fault keeps the month and a
        // month fault keeps the day.
        EXPECT_EQ(faulty(Fault::day).substr(3, 2), valid.substr(3, 2));
        EXPECT_EQ(faulty(Fault::month).substr(5, 2), valid.substr(5, 2));
        // A length fault either drops the control digit, giving 12 characters, or appends one to
        // the whole valid CNP, giving 14.
        const std::string length = faulty(Fault::length);
        ASSERT_TRUE(length.size() == 12 || length.size() == 14) << length;
        EXPECT_EQ(length.substr(0, 12), valid.substr(0, 12));
        if (length.size() == 14) {
            EXPECT_EQ(length.substr(0, 13), valid);
        }
        const std::string letter = faulty(Fault::nonDigit);
        int changed = 0;
        // Exactly one of the 13 positions must change, and it must become an uppercase letter.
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
    cnp::GeneratorOptions february = on2024();
    // A single birth date pins month and year, so only the nonexistent day drawn by the fault
    // varies.
    february.born = cnp::DateRange{{1900, 2, 10}, {1900, 2, 10}};
    cnp::Generator cut(on2024(), cnp::CNPKind{false, Fault::length}, 5);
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
    // Over 200 draws both length variants and all three impossible February days must appear.
    EXPECT_EQ(lengths, (std::set<std::size_t>{12, 14}));
    EXPECT_EQ(februaryDays, (std::set<std::string>{"29", "30", "31"}));
    cnp::GeneratorOptions january = on2024();
    january.born = cnp::DateRange{{1990, 1, 5}, {1990, 1, 5}};
    // January has 31 days; with seed 1 the month stays 01 and the faulted day is 32.
    EXPECT_EQ(cnp::Generator(january, cnp::CNPKind{false, Fault::day}, 1).next().substr(3, 4), "0132");
}

TEST(ForeignResidents, ValidWithSevenOrEight)
{
    cnp::GeneratorOptions options = on2024();
    // Births from December 1999 to March 2000 give year digits 99 or 00, and include a leap day
    // the foreign CNP must still pass.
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
    // Choosing a sex fixes a foreign resident's first digit: 8 for a woman, 7 for a man.
    options.sex = cnp::Sex::female;
    EXPECT_EQ(cnp::Generator(options, cnp::CNPKind{true, Fault::none}, 1).next()[0], '8');
    options.sex = cnp::Sex::male;
    EXPECT_EQ(cnp::Generator(options, cnp::CNPKind{true, Fault::none}, 1).next()[0], '7');
}

// Two birth dates 100 years apart give a foreign resident the same CNP.
TEST(ForeignResidents, UniqueWithinACentury)
{
    cnp::GeneratorOptions options = on2024();
    options.unique = true;
    options.born = cnp::DateRange{{1924, 6, 16}, {2024, 6, 15}};
    EXPECT_NO_THROW(cnp::Generator(options, cnp::CNPKind{true, Fault::none}, 1));
    // Starting on 15 June 1924 puts two dates exactly 100 years apart in range; without a century
    // they give the same CNP, so a unique generator is refused with invalid_argument, while a
    // start one day later is accepted.
    options.born = cnp::DateRange{{1924, 6, 15}, {2024, 6, 15}};
    EXPECT_THROW(cnp::Generator(options, cnp::CNPKind{true, Fault::none}, 1), std::invalid_argument);
    // A small space taken whole: every CNP once.
    options.born = cnp::DateRange{{1990, 1, 1}, {1990, 1, 1}};
    options.countyCode = 12;
    cnp::Generator all(options, cnp::CNPKind{true, Fault::none}, 3);
    // One date and county leave 1998 CNPs, the two first digits 7 and 8 times registry numbers 1
    // to 999; taking all of them must repeat none.
    all.reserve(1998);
    std::set<std::string> made;
    for (int i = 0; i < 1998; ++i)
        made.insert(all.next());
    EXPECT_EQ(made.size(), 1998u);
}

TEST(GeneratedFaults, RefusedWhereTheyCannotHold)
{
    // A fault may not be combined with unique generation, and a first digit of 0 may not come with
    // a chosen sex or a foreign resident.
    cnp::GeneratorOptions unique = on2024();
    unique.unique = true;
    cnp::GeneratorOptions female = on2024();
    female.sex = cnp::Sex::female;
    struct Case {
        const char* name;
        cnp::GeneratorOptions options;
        cnp::CNPKind kind;
    } const cases[] = {
        {"fault with unique", unique, {false, Fault::controlDigit}},
        {"first digit 0 with a sex", female, {false, Fault::firstDigitZero}},
        {"first digit 0 of a foreign resident", on2024(), {true, Fault::firstDigitZero}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(cnp::Generator(c.options, c.kind, 1), std::invalid_argument) << c.name;
    cnp::Generator cut(on2024(), cnp::CNPKind{false, Fault::length}, 1);
    // A 13-character buffer cannot hold a length-faulted CNP of 14 characters, so writing into it
    // throws logic_error.
    char out[13];
    EXPECT_THROW(cut.next(out), std::logic_error);
}

}  // namespace
