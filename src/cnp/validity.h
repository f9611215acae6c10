// The validity rules of a CNP, in the order they are checked. The first rule
// that fails is reported together with the facts that make it fail, so a
// caller can explain a verdict without judging the text a second time.
#pragma once

#include <cstddef>
#include <string_view>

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
Check check(std::string_view text);

inline bool isValid(std::string_view text) { return check(text).valid(); }

}  // namespace cnp
