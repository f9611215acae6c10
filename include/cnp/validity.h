// The validity rules of a CNP, in the order they are checked. The first rule
// that fails is reported together with the facts that make it fail, so a
// caller can explain a verdict without judging the text a second time.
#pragma once

#include <cstddef>
#include <string_view>

#include "tables.h"

namespace cnp {

enum class Fault {
    none,
    length,          // not exactly 13 bytes
    nonDigit,        // a byte that is not an ASCII digit
    firstDigitZero,  // S is 0: neither sex nor century
    month,           // MM outside 1..12
    day,             // DD outside 1..length of that month in that year
    controlDigit,    // C differs from the control digit of the first twelve
};

struct Check {
    Fault fault = Fault::none;
    std::size_t length = 0;     // bytes in the text
    std::size_t position = 0;   // first non-digit, counted from 0
    int year = 0;               // birth date, once read
    int month = 0;
    int day = 0;
    int controlDigit = 0;       // as written in the text
    int expectedControlDigit = 0;

    bool valid() const { return fault == Fault::none; }
};

// Judges a text as a CNP: 13 ASCII digits, a first digit 1 to 9, a birth
// date that exists in the Gregorian calendar and a matching control digit.
// County and registry number are not judged: real CNPs carry county codes
// the table lacks.
//
//     check("1800101221144").valid()                   -> true
//     check("1800431221141").fault == Fault::day       (31 April)
//     check("0000000000000").fault == Fault::firstDigitZero
//
// The rules are judged one by one, in order. A word-wise judge without a
// branch per rule was measured beside this one on the validator's benchmark
// input (bench/domain_bench.cpp, bench/cli_bench.sh) and did not win.
inline Check check(std::string_view text)
{
    Check result;
    result.length = text.size();
    if (text.size() != length) {
        result.fault = Fault::length;
        return result;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            result.fault = Fault::nonDigit;
            result.position = i;
            return result;
        }
    }
    auto digit = [text](std::size_t i) { return text[i] - '0'; };
    auto twoDigits = [digit](Field field) { return digit(field.position) * 10 + digit(field.position + 1); };
    const int firstDigit = digit(sexField.position);
    result.year = centuryOf(firstDigit) + twoDigits(yearField);
    result.month = twoDigits(monthField);
    result.day = twoDigits(dayField);
    result.controlDigit = digit(controlField.position);
    result.expectedControlDigit = controlDigit(text.substr(0, controlField.position));
    if (firstDigit == 0)
        result.fault = Fault::firstDigitZero;
    else if (result.month < 1 || result.month > 12)
        result.fault = Fault::month;
    else if (result.day < 1 || result.day > daysInMonth(result.month, result.year))
        result.fault = Fault::day;
    else if (result.controlDigit != result.expectedControlDigit)
        result.fault = Fault::controlDigit;
    return result;
}

// The verdict alone, for a caller that needs no facts: every rule is
// judged and the verdicts are joined without a branch between them. On the
// validator's benchmark input (bench/cli_bench.sh: 10 million lines, valid
// and invalid in random order) `cnp validate --quiet` took 157 ms with it
// against 174 ms with check(text).valid(), best of 11 alternating runs.
//
//     isValid("1800101221144") == true
//     isValid("1800101221145") == false   (control digit 4 expected)
inline bool isValid(std::string_view text)
{
    if (text.size() != length)
        return false;
    bool digits = true;
    for (const char c : text)
        digits &= (c >= '0') & (c <= '9');
    if (!digits)
        return false;
    auto digit = [text](std::size_t i) { return text[i] - '0'; };
    auto twoDigits = [digit](Field field) { return digit(field.position) * 10 + digit(field.position + 1); };
    const int firstDigit = digit(sexField.position);
    const int year = centuryOf(firstDigit) + twoDigits(yearField);
    const int month = twoDigits(monthField);
    const int day = twoDigits(dayField);
    const int lastDay = daysInMonth(month, year);
    const int control = controlDigit(text.substr(0, controlField.position));
    const int written = digit(controlField.position);
    return (firstDigit != 0) & (month >= 1) & (month <= 12) & (day >= 1) & (day <= lastDay) &
           (written == control);
}

}  // namespace cnp
