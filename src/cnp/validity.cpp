/*
 * Judges a text against the CNP rules in a fixed order and records the first rule broken together
 * with the numbers read along the way. check is the rule-by-rule judge. isValid hands the
 * yes-or-no question to fastIsValid of verdict.h, and faultName gives each Fault a stable text.
 */
#include <cnp/validity.h>

#include "rules.h"
#include "verdict.h"

namespace cnp {

// The rules are judged one by one, in order, so that the fault reported is
// the first rule broken.
Check check(std::string_view text)
{
    Check result;
    result.length = text.size();
    // Length is judged before any byte is read, so every later index stays within the 13 bytes.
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
    const int century = centuryOf(firstDigit);
    // The date fields and both control digits are filled in before any date rule is judged, so a
    // caller can explain a month, day or control fault from them; year stays 0 for first digits 7
    // to 9.
    result.yearOfCentury = twoDigits(yearField);
    if (century != 0)
        result.year = century + result.yearOfCentury;
    result.month = twoDigits(monthField);
    result.day = twoDigits(dayField);
    result.controlDigit = digit(controlField.position);
    result.expectedControlDigit = controlDigitOfTwelve(text);
    // The day is judged against ruleCenturyOf, not the stored year: for 7 to 9 the 2000s decide,
    // so 29 February of year 00 passes. "1800431221141" stops at the day, as April has 30 days.
    if (firstDigit == 0)
        result.fault = Fault::firstDigitZero;
    else if (result.month < 1 || result.month > 12)
        result.fault = Fault::month;
    else if (result.day < 1 ||
             result.day > monthLength(result.month, ruleCenturyOf(firstDigit) + result.yearOfCentury))
        result.fault = Fault::day;
    else if (result.controlDigit != result.expectedControlDigit)
        result.fault = Fault::controlDigit;
    return result;
}

bool isValid(std::string_view text)
{
    return detail::fastIsValid(text);
}

std::string_view faultName(Fault fault)
{
    switch (fault) {
    case Fault::none: return "none";
    case Fault::length: return "length";
    case Fault::nonDigit: return "non_digit";
    case Fault::firstDigitZero: return "first_digit_zero";
    case Fault::month: return "month";
    case Fault::day: return "day";
    case Fault::controlDigit: return "control_digit";
    }
    // Reached only by a value outside the named enumerators, such as one cast from an integer.
    return "unknown";
}

}  // namespace cnp
