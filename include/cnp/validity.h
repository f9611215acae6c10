// The validity rules of a CNP, in the order they are checked. The first rule
// that fails is reported together with the facts that make it fail, so a
// caller can explain a verdict (cnp::reason) without judging the text a
// second time.
//
// Thread-safe: the calls keep no state.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <cnp/export.h>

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

// The facts are read once the text is 13 digits; before that they stay 0.
struct Check {
    Fault fault = Fault::none;
    std::size_t length = 0;     // bytes in the text
    std::size_t position = 0;   // first non-digit, counted from 0
    std::optional<int> year;    // with its century; absent for a first digit
                                // without one (0, 7, 8, 9)
    int yearOfCentury = 0;      // YY
    int month = 0;
    int day = 0;
    int controlDigit = 0;       // as written in the text
    int expectedControlDigit = 0;

    bool valid() const { return fault == Fault::none; }
};

// Judges a text as a CNP: 13 ASCII digits, a first digit 1 to 9, a birth
// date that exists in the Gregorian calendar and a matching control digit.
// County and registry number are not judged: real CNPs carry county codes
// the table lacks. The first digits 7, 8 (foreign residents) and 9 (the tax
// number of non-residents) carry no century: their date is accepted when it
// exists in the 1900s or the 2000s, so 29 February of year 00 is valid
// there (python-stdnum takes them as the 1900s and refuses it).
//
//     check("1800101221144").valid()                   -> true
//     check("1800431221141").fault == Fault::day       (31 April)
//     check("0000000000000").fault == Fault::firstDigitZero
//     check("8000229400014").valid()                   -> true
CNP_EXPORT Check check(std::string_view text);

// The verdict alone, for a caller that needs no facts:
// isValid(text) == check(text).valid().
//
//     isValid("1800101221144") == true
//     isValid("1800101221145") == false   (control digit 4 expected)
CNP_EXPORT bool isValid(std::string_view text);

// The fault's name, one word of lower-case ASCII letters and underscores, the
// same in every program of this library (cnp's --summary and
// generate --invalid, the Python module's check): "none", "length",
// "non_digit", "first_digit_zero", "month", "day", "control_digit".
//
//     faultName(check("1800101221145").fault) == "control_digit"
//     faultName(Fault::none) == "none"
CNP_EXPORT std::string_view faultName(Fault fault);

}  // namespace cnp
