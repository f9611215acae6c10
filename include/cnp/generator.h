// Making valid CNPs: drawn at random within chosen limits, or from chosen
// fields. A Generator holds its random state: use one per thread; different
// generators never share state. The free functions are thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <cnp/export.h>
#include <cnp/person.h>
#include <cnp/validity.h>

namespace cnp {

// Birth dates, both ends included.
struct DateRange {
    Date first;
    Date last;
};

// Ages in whole years, both ends included.
struct AgeRange {
    int youngest = 0;
    int oldest = 0;
};

// The fields a caller fixes for one CNP; every field left empty is drawn
// as the generator's options say. The initialisers let a caller name only
// the leading fields, {cnp::Sex::male}, without a warning from -Wextra.
struct Choice {
    std::optional<Sex> sex{};
    std::optional<Date> birthDate{};       // 1800-01-01 to 2099-12-31
    std::optional<int> countyCode{};       // a code of the county table, or 70
    std::optional<int> registryNumber{};   // 1 to 999
};

// By default births are drawn over the 100 years up to the reference day.
inline constexpr int defaultBirthYears = 100;

// Since 8 May 2024 every CNP assigned through the integrated civil-registry
// system carries county code 70, whatever the county.
inline constexpr int registrySystemCounty = 70;
inline constexpr Date registrySystemStart{2024, 5, 8};

// Dates as days since 1970-01-01 in the proleptic Gregorian calendar, and
// back: daysSince1970({2000, 1, 1}) == 10957, dateOfDay(-62091) is
// 1800-01-01.
CNP_EXPORT int daysSince1970(const Date& date);
CNP_EXPORT Date dateOfDay(int days);

// The local date when called.
CNP_EXPORT Date localToday();

// The last birth date of someone who is `years` old or older on `today`:
// the same month and day `years` years before, a 29 February falling on the
// 28th in a common year, since a person born on 29 February counts a year
// older only from 1 March in a common year. (2024-06-15, 18) -> 2006-06-15;
// (2024-02-29, 1) -> 2023-02-28.
CNP_EXPORT Date latestBirthForAge(const Date& today, int years);

// Someone is A to B years old on `today` when born after today minus B + 1
// years and on or before today minus A years: on 2024-02-29, ages 18..65
// are births from 1958-03-01 to 2006-02-28.
CNP_EXPORT DateRange birthRangeOfAges(const AgeRange& ages, const Date& today);

// The 100 years up to `today`: from the same date 100 years before (28
// February for a 29 February) to `today`.
CNP_EXPORT DateRange defaultBirthRange(const Date& today);

// True when every date of the range exists and a CNP can carry it
// (1800-01-01 to 2099-12-31), and the range does not end before it starts.
CNP_EXPORT bool isWritable(const DateRange& range);

// What a Generator draws from. Each field left empty is drawn: the birth
// date uniform over the days of the birth range, the sex, a county uniform
// over the 48 codes of the table (code 70 for births from 2024-05-08 on),
// a registry number 1 to 999.
struct GeneratorOptions {
    // The reference day of `age` and of the default birth range; empty:
    // the local date when the generator is made.
    std::optional<Date> today{};
    // The birth range: `born` as given, or the people aged `age` on the
    // reference day (not both), or else the 100 years up to that day.
    std::optional<DateRange> born{};
    std::optional<AgeRange> age{};
    std::optional<Sex> sex{};
    std::optional<int> countyCode{};      // a code of the table, or 70
    std::optional<int> registryNumber{};  // 1 to 999
    // No CNP twice among the next `uniqueCount` CNPs, which must not be
    // more than possibleCNPs(). Their memory is taken when the generator
    // is made: 8 bytes for each slot of a table of the power of two at or
    // above 4/3 uniqueCount, or, above half the possible CNPs, 8 bytes for
    // each possible CNP, taken from a shuffle of them all.
    bool unique = false;
    std::uint64_t uniqueCount = 0;
    // The window's random mode instead (genCNP::getRandomCNP after
    // srandom(seed)): a birth year 1800 to 2012, the sex digit of its
    // century, a month, a day of that month, a county and a registry
    // number, one draw each in this order. Only sex, countyCode and
    // registryNumber apply, each taking no draw when given.
    bool windowDraws = false;
};

// What kind of CNPs a generator makes besides the limits of its options:
// foreign residents' CNPs, or CNPs that break one rule on purpose, for
// tests that must see them refused. A type of its own, given to its own
// constructor, so that GeneratorOptions keeps its layout.
struct CNPKind {
    // First digit 7 (man) or 8 (woman), which carries no century: the
    // birth date gives its last two digits of the year, month and day.
    // Valid by cnp::check (a day that exists in its year exists in the
    // 2000s of the same two digits). With unique, the birth range must be
    // shorter than 100 years, or two birth dates would give one CNP.
    bool foreign = false;
    // The rule every CNP breaks; Fault::none makes valid CNPs. Every other
    // rule holds, so cnp::check names this fault:
    //
    //     controlDigit    a control digit other than the one expected
    //     day             a day past the end of the month (31 April, 29
    //                     February of a common year, 32 January); for a
    //                     foreign CNP one that exists in neither century
    //     month           month 00 or 13 to 99
    //     length          12 digits (the control digit left out) or 14
    //                     (a digit added at the end)
    //     nonDigit        one digit replaced by a letter A to Z
    //     firstDigitZero  first digit 0; the sex is not given
    //
    // The rest is drawn as for a valid CNP (the same draws, then those of
    // the fault): birth date, sex, county and registry number, and the
    // control digit fits the other twelve digits unless it is the fault.
    Fault fault = Fault::none;
};

// The birth range the options draw from (`born`, `age` on the reference
// day, or the default). Throws std::invalid_argument, naming the values,
// when `born` and `age` are both given or the range holds a date that
// does not exist or that no CNP carries.
CNP_EXPORT DateRange birthRange(const GeneratorOptions& options);

// How many distinct CNPs the options allow: the days of the birth range
// times the sexes, counties and registry numbers left free, a day from
// 2024-05-08 on counting one county (70) unless a county is given. The
// first digit follows from the sex and the century, the control digit from
// the rest, so no two of these share a CNP.
CNP_EXPORT std::uint64_t possibleCNPs(const GeneratorOptions& options);

// Makes CNPs that pass cnp::check. It owns its random source, so two
// generators never disturb each other or the C library's random(), and a
// seed always gives the same CNPs (with a given reference day).
//
//     cnp::GeneratorOptions options;
//     options.today = cnp::Date{2024, 6, 15};
//     cnp::Generator generator(options, 1);
//     generator.next()                  -> "1640427382695"   (born 1964-04-27)
//     generator.next({cnp::Sex::female, cnp::Date{1990, 5, 17}, 12, 7})
//                                       -> "2900517120070"   (nothing drawn)
//     generator.next({cnp::Sex::male})  -> a man's CNP, other fields drawn
//
// Drawn fields come in this order, one draw of the C library's random()
// algorithm each: the birth day, the sex, the county, the registry number.
// A given field takes no draw; a county is drawn also for births from
// 2024-05-08 on, which then carry code 70.
//
// A generator may be copied (the copy makes the same CNPs next) and moved;
// a generator moved from may only be assigned to or destroyed. It is not
// safe to share between threads: give each thread its own.
class Generator {
public:
    // Default options, seeded from the clock and the process id: different
    // on every run.
    CNP_EXPORT Generator();
    CNP_EXPORT explicit Generator(std::uint32_t seed);
    // Throws std::invalid_argument, naming the field and its value, for
    // options that allow no CNP (see birthRange; a county or registry
    // number no CNP carries; unique with more CNPs than possibleCNPs()),
    // and std::length_error when the memory of unique does not fit in what
    // the process may use ("it needs 1024 MiB, and the address-space limit
    // (ulimit -v) leaves 971 MiB").
    CNP_EXPORT explicit Generator(const GeneratorOptions& options);
    CNP_EXPORT Generator(const GeneratorOptions& options, std::uint32_t seed);
    // CNPs of that kind. Throws std::invalid_argument as above, and for a
    // kind the options cannot make: foreign or a fault with windowDraws, a
    // fault with unique, the sex with Fault::firstDigitZero, foreign with
    // Fault::firstDigitZero, foreign and unique over 100 years or more.
    CNP_EXPORT Generator(const GeneratorOptions& options, const CNPKind& kind, std::uint32_t seed);

    CNP_EXPORT Generator(const Generator& other);
    CNP_EXPORT Generator(Generator&& other) noexcept;
    CNP_EXPORT Generator& operator=(const Generator& other);
    CNP_EXPORT Generator& operator=(Generator&& other) noexcept;
    CNP_EXPORT ~Generator();

    // The next CNP of the options. With unique, throws std::length_error
    // once uniqueCount CNPs have been made.
    CNP_EXPORT std::string next();
    // The same 13 digits written to out[0..12], without building a string.
    CNP_EXPORT void next(char* out);

    // A CNP with the chosen fields, the others drawn as the options say.
    // Throws std::invalid_argument, naming the field and its value, for a
    // chosen field that no CNP can carry: a date that does not exist or
    // lies outside 1800 to 2099, a county code neither in the table nor 70,
    // a registry number outside 1 to 999; std::logic_error for a unique
    // generator, whose CNPs come from its options alone.
    CNP_EXPORT std::string next(const Choice& choice);

    // The birth range drawn from, settled when the generator was made.
    CNP_EXPORT DateRange birthRange() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace cnp
