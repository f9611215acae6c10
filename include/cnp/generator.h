// Making valid CNPs, from chosen fields or at random. A Generator holds its
// random state: use one per thread; different generators never share state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <cnp/export.h>
#include <cnp/person.h>
#include <cnp/randomsource.h>

namespace cnp {

// The fields a caller fixes; every field left empty is drawn at random.
// The initialisers let a caller name only the leading fields, {cnp::Sex::male},
// without a warning from -Wextra.
struct Choice {
    std::optional<Sex> sex{};
    std::optional<Date> birthDate{};       // 1800-01-01 to 2099-12-31
    std::optional<int> countyCode{};       // a code of the county table
    std::optional<int> registryNumber{};   // 1 to 999
};

// Makes CNPs that pass cnp::check. It owns its random source, so two
// generators never disturb each other or the C library's random(), and a
// seed always gives the same CNPs.
//
//     cnp::Generator generator(42);
//     generator.next({cnp::Sex::female, cnp::Date{1990, 5, 17}, 12, 7})
//                                        -> "2900517120070"   (nothing drawn)
//     generator.next({cnp::Sex::male})   -> a man's CNP, other fields drawn
//     generator.next()                   -> every field drawn
//
// Drawn fields come in the window's order and ranges: a birth year 1800 to
// 2012, the sex digit of that century, a month, a day of that month, a
// county uniform over the 48 codes of the table and a registry number 1 to
// 999. With nothing chosen, Generator(S) therefore makes the CNPs that the
// window's random mode makes after srandom(S).
//
// A generator is neither copied nor moved: its random source's state points
// into itself. Make one where it is used, or hold it by pointer.
class Generator {
public:
    // Seeded from the clock and the process id: different on every run.
    CNP_EXPORT Generator();
    CNP_EXPORT explicit Generator(std::uint32_t seed);

    // Throws std::invalid_argument, naming the field and its value, for a
    // chosen field that no CNP can carry: a date that does not exist or lies
    // outside 1800 to 2099, a county code the table lacks, a registry number
    // outside 1 to 999.
    CNP_EXPORT std::string next(const Choice& choice = {});

private:
    int drawSexDigit(const Choice& choice, int year);
    // Draws county and registry number unless chosen, then writes the CNP.
    std::string finish(const Choice& choice, int sexDigit, const Date& date);

    RandomSource random;
};

}  // namespace cnp
