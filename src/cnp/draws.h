// How the generators draw what is not chosen, shared by the library's
// Generator and the window's genCNP, and the window's random CNPs from a
// source of their own. Not part of the installed headers.
#pragma once

#include <cstdint>
#include <string>

#include <cnp/generator.h>
#include <cnp/tables.h>

#include "compose.h"
#include "randomsource.h"

namespace cnp {

// Drawn birth years run from firstBirthYear to this year, as in the window.
inline constexpr int lastRandomBirthYear = 2012;

// A county code drawn uniformly over the 48 codes of the county table: codes
// 1 to 52 are drawn with `inRange(low, high)` until one is not 47 to 50,
// which the table does not hold (47 and 48 are sectors of Bucharest that
// no longer exist).
template <typename InRange>
int drawCountyCode(InRange&& inRange)
{
    int code = inRange(1, 52);
    while (code >= 47 && code <= 50)
        code = inRange(1, 52);
    return code;
}


// The window's random CNP, each field not chosen one `inRange(low, high)`
// in this order: a birth year 1800 to 2012, the sex digit of its century
// (the male digit or the one after it), a month, a day of that month, a
// county (drawCountyCode) and a registry number 1 to 999. The window passes
// the C library's random(), WindowDraws its own source.
template <typename InRange>
std::string drawWindowCNP(InRange&& inRange, const Choice& choice = {})
{
    auto sexDigit = [&](int year) {
        if (choice.sex)
            return firstDigitFor(*choice.sex, year);
        const int maleDigit = firstDigitFor(Sex::male, year);
        return inRange(maleDigit, maleDigit + 1);
    };
    Date date;
    int digit = 0;
    if (choice.birthDate) {
        date = *choice.birthDate;
        digit = sexDigit(date.year);
    } else {
        date.year = inRange(firstBirthYear, lastRandomBirthYear);
        digit = sexDigit(date.year);
        date.month = inRange(1, 12);
        date.day = inRange(1, daysInMonth(date.month, date.year));
    }
    const int county = choice.countyCode ? *choice.countyCode : drawCountyCode(inRange);
    const int number = choice.registryNumber ? *choice.registryNumber : inRange(1, 999);
    return composeCNP(digit, date.year, date.month, date.day, county, number);
}

// The window's random CNPs drawn from a source of their own: with seed S,
// those the window makes after srandom(S) (seed 0 aside, which srandom
// takes as 1). The chosen fields are not judged.
class WindowDraws {
public:
    explicit WindowDraws(std::uint32_t seed) : random(seed) {}

    std::string next(const Choice& choice = {})
    {
        return drawWindowCNP([this](int low, int high) { return random.inRange(low, high); }, choice);
    }

private:
    RandomSource random;
};

}  // namespace cnp
