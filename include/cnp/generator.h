// Making valid CNPs: drawn at random within chosen limits, or from chosen
// fields. A Generator holds its random state: use one per thread; different
// generators never share state. The free functions are thread-safe.
//
// The options are checked before any CNP is made, and a refusal names the
// option (cnp::OptionError); <cnp/generator_options.h> reads the options
// from the texts people type.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// Ages the options take, in whole years, and the reference days.
inline constexpr int oldestAge = 999;
inline constexpr Date firstReferenceDay{1800, 1, 1};
inline constexpr Date lastReferenceDay{9999, 12, 31};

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
    // The reference day of `age` and of the default birth range,
    // 1800-01-01 to 9999-12-31; empty: the local date when the generator
    // is made.
    std::optional<Date> today{};
    // The birth range: `born` as given, or the people aged `age` (0 to 999
    // years) on the reference day (not both), or else the 100 years up to
    // that day.
    std::optional<DateRange> born{};
    std::optional<AgeRange> age{};
    std::optional<Sex> sex{};
    std::optional<int> countyCode{};      // a code of the table, or 70
    std::optional<int> registryNumber{};  // 1 to 999
    // No CNP twice, however many are asked for and in how many requests,
    // until every possible CNP of the options is made (possibleCNPs());
    // Generator::reserve says whether the next ones fit.
    bool unique = false;
};

// What kind of CNPs a generator makes besides the limits of its options:
// foreign residents' CNPs, or CNPs that break one rule on purpose, for
// tests that must see them refused.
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

// A generator option refused: the option's plain name, the value as given
// (for options given as values, the value written as its text would be),
// and what is wrong with it, the same words whatever program or binding
// passed it on. Each names the option in its own way before the refusal:
// `cnp generate --age -5: ...`, Python's `age=-5: ...`.
//
//     option()   "n", "seed", "born", "age", "today", "sex", "county",
//                "registry" or "unique"
//     value()    "-5"; empty for unique
//     refusal()  "expected an age A or a range A..B, in whole years 0 to 999"
//     what()     "age -5: expected an age A or a range A..B, in whole years
//                0 to 999"
class CNP_EXPORT OptionError : public std::invalid_argument {
public:
    OptionError(std::string option, std::string value, std::string refusal);
    const std::string& option() const noexcept;
    const std::string& value() const noexcept;
    const std::string& refusal() const noexcept;

private:
    std::string optionName;
    std::string given;
    std::string words;
};

// Throws OptionError for options that allow no CNP, before any arithmetic
// on them: a reference day that does not exist or lies outside 1800-01-01
// to 9999-12-31; a birth date that does not exist or lies outside 1800 to
// 2099; ages outside 0 to 999; a range that ends before it starts; born
// and age both given; ages or a default range whose births no CNP carries
// on the reference day; a county code neither in the table nor 70; a
// registry number outside 1 to 999.
CNP_EXPORT void checkOptions(const GeneratorOptions& options);

// The birth range the options draw from (`born`, `age` on the reference
// day, or the default), after checkOptions.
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
// Drawn fields come in this order, one draw each: the birth day, the sex,
// the county, the registry number. A given field takes no draw; a county
// is drawn also for births from 2024-05-08 on, which then carry code 70.
//
// The draws of a seed S come from a stream of random numbers; a seed has
// 2^32 streams, numbered 0 up:
//
//     stream 0   what the C library's random() gives after srandom(S)
//                (glibc's type 3 generator: additive feedback over 31
//                words, separation 3), for every S but 0, which the C
//                library takes as 1 and which here starts from a state of
//                its own. `cnp generate --seed S` draws from it.
//     stream k   the same feedback, its 31 words filled instead with the
//                outputs of splitmix64 started from S * 2^32 + k (the low
//                32 bits of each output, then its high 32 bits), the top
//                bit of word 1 and the low bit of word 30 set, then 310
//                values thrown away as srandom throws them away. Word 1 of
//                srandom's words is below 2^31 (Park and Miller's numbers),
//                here it is not, and splitmix64 gives different starts
//                different outputs: no two streams of any seeds start from
//                the same words.
//
// With unique, the CNPs are those of the same seed and options without it,
// each repeat left out, until half of the possible CNPs are made; the
// rest then come in a random order (a shuffle of those not made yet), so
// that the last ones cost no more draws than the first. The CNPs of a
// unique generator do not depend on how many are asked for at a time.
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
    // Throws OptionError for options that allow no CNP (checkOptions).
    CNP_EXPORT explicit Generator(const GeneratorOptions& options);
    CNP_EXPORT Generator(const GeneratorOptions& options, std::uint32_t seed);
    // CNPs of that kind, from stream 0 of the seed, or from the given
    // stream. Throws OptionError as above, and std::invalid_argument for a
    // kind the options cannot make: a fault with unique, the sex with
    // Fault::firstDigitZero, foreign with Fault::firstDigitZero, foreign
    // and unique over 100 years or more.
    CNP_EXPORT Generator(const GeneratorOptions& options, const CNPKind& kind, std::uint32_t seed);
    CNP_EXPORT Generator(const GeneratorOptions& options, const CNPKind& kind, std::uint32_t seed,
                         std::uint32_t stream);

    CNP_EXPORT Generator(const Generator& other);
    CNP_EXPORT Generator(Generator&& other) noexcept;
    CNP_EXPORT Generator& operator=(const Generator& other);
    CNP_EXPORT Generator& operator=(Generator&& other) noexcept;
    CNP_EXPORT ~Generator();

    // Makes ready for `count` more CNPs, or throws OptionError before any
    // of them is made: for option "unique" when fewer possible CNPs are
    // left ("these options allow 999 distinct CNPs, fewer than the 1000
    // asked for"), for option "n" when the memory they need does not fit in
    // what the process may still take ("not enough memory for that many
    // CNPs: it needs 512.0 MiB, and the address-space limit (ulimit -v)
    // leaves 511.7 MiB"). That memory is what unique keeps to leave repeats
    // out while at most half the possible CNPs are made, 8 bytes for each
    // slot of a table of the power of two at or above 4/3 of the CNPs made,
    // or, where that is less, a bit for each possible CNP; from the half on
    // a shuffle of 8 bytes for each possible CNP not made then; and
    // `bytesPerCNP` for each of the `count` CNPs: what the caller keeps of
    // each (0 for a caller that writes them out as they come). A request
    // that needs less than 1 MiB is not checked against the memory.
    CNP_EXPORT void reserve(std::uint64_t count, std::uint64_t bytesPerCNP = 0);

    // The next CNP of the options. With unique, throws std::length_error
    // once every possible CNP is made; unique memory not reserved is taken
    // as the CNPs are made (std::bad_alloc when there is none).
    CNP_EXPORT std::string next();
    // The same 13 digits written to out[0..12], without building a string.
    CNP_EXPORT void next(char* out);

    // A CNP with the chosen fields, the others drawn as the options say.
    // Throws OptionError, naming the field ("born", "county", "registry")
    // and its value, for a chosen field that no CNP can carry: a date that
    // does not exist or lies outside 1800 to 2099, a county code neither in
    // the table nor 70, a registry number outside 1 to 999;
    // std::logic_error for a unique generator, whose CNPs come from its
    // options alone.
    CNP_EXPORT std::string next(const Choice& choice);

    // The birth range drawn from, settled when the generator was made.
    CNP_EXPORT DateRange birthRange() const;
    // How many CNPs next() has made from the options (choices not counted).
    CNP_EXPORT std::uint64_t made() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

// The generators of one seed for any number of option sets, as a program
// asks for CNPs again and again: the first options asked for draw from
// stream 0 of the seed (the CNPs of a Generator, and of
// `cnp generate --seed`, with those options), each other set of options
// from the next stream, in the order they are first asked for. Options
// asked for again continue their stream where it stopped, so that asking
// for n CNPs and then m gives the n + m CNPs of one request, and with
// unique none of them twice. Options are the same when every field is;
// an empty reference day is the local date when the options are first
// asked for, and stays that day for their stream.
//
//     cnp::GeneratorStreams streams(5);
//     cnp::Generator& men = streams.of(options);   // stream 0
//     men.reserve(500);
//     men.next(out);
//
// State() writes the seed and, for each stream, its options, reference
// day and the CNPs made, as text; a GeneratorStreams made from that text
// makes the same CNPs next, after making again those of each stream (so
// that its unique state is the same). Copies make the same CNPs next. Like
// a Generator, it is used by one thread at a time.
class GeneratorStreams {
public:
    CNP_EXPORT explicit GeneratorStreams(std::uint32_t seed);
    // Throws std::invalid_argument, naming the line, for a text that is
    // not a state().
    CNP_EXPORT explicit GeneratorStreams(std::string_view state);

    CNP_EXPORT GeneratorStreams(const GeneratorStreams& other);
    CNP_EXPORT GeneratorStreams(GeneratorStreams&& other) noexcept;
    CNP_EXPORT GeneratorStreams& operator=(const GeneratorStreams& other);
    CNP_EXPORT GeneratorStreams& operator=(GeneratorStreams&& other) noexcept;
    CNP_EXPORT ~GeneratorStreams();

    // The generator of these options: the stream they started, or a new
    // one. Throws OptionError, starting no stream, for options that allow
    // no CNP. The reference stays valid as long as this object, until it
    // is assigned to.
    CNP_EXPORT Generator& of(const GeneratorOptions& options);

    CNP_EXPORT std::uint32_t seed() const;
    CNP_EXPORT std::string state() const;

private:
    struct State;
    std::unique_ptr<State> streams;
};

}  // namespace cnp
