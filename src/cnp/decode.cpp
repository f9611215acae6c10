#include <cnp/decode.h>

#include <cnp/tables.h>

#include "rules.h"

namespace cnp {
namespace {

// The value of a field of a text that is known to be 13 digits.
int number(std::string_view digits, Field field)
{
    int value = 0;
    for (std::size_t at = field.position; at < field.position + field.width; ++at)
        value = value * 10 + (digits[at] - '0');
    return value;
}

// The sex of each first digit: odd digits are men, even digits women; 0 is
// no person and 9 a non-resident's tax number, which carries no sex.
constexpr std::optional<Sex> sexOfDigit[10] = {
    std::nullopt, Sex::male,   Sex::female, Sex::male,   Sex::female,
    Sex::male,    Sex::female, Sex::male,   Sex::female, std::nullopt,
};

constexpr int longestMonth = 31;

// The value when it is known, else absent.
template <typename Value>
std::optional<Value> known(bool isKnown, const Value& value)
{
    return isKnown ? std::optional<Value>(value) : std::nullopt;
}

// The fields of a text of 13 digits: those the check has read already, and
// the sex, county and registry number. Every field is given, so that
// nothing is cleared first.
Fields readFields(const Check& check, std::string_view digits)
{
    const bool month = check.month >= 1 && check.month <= 12;
    const bool day = check.day >= 1 && check.day <= longestMonth;
    const bool dateExists = check.year && month && day && check.day <= monthLength(check.month, *check.year);
    const int countyCode = number(digits, countyField);
    return Fields{
        sexOfDigit[number(digits, sexField)],
        known(dateExists, Date{check.year.value_or(0), check.month, check.day}),
        check.year,
        known(month, check.month),
        known(day, check.day),
        check.yearOfCentury,
        countyCode,
        countyName(countyCode),
        number(digits, registryField),
        check.controlDigit,
    };
}

}  // namespace

Decoded decode(std::string_view text)
{
    const Check judged = check(text);
    // Length and digits are the first rules judged, so any later fault
    // still means 13 digits.
    if (judged.fault == Fault::length || judged.fault == Fault::nonDigit)
        return {judged, std::nullopt};
    return {judged, readFields(judged, text)};
}

FieldTexts fieldTexts(std::string_view text)
{
    if (text.size() != length)
        return {};
    auto cut = [text](Field field) { return text.substr(field.position, field.width); };
    return {cut(sexField),    cut(yearField),     cut(monthField),   cut(dayField),
            cut(countyField), cut(registryField), cut(controlField)};
}

}  // namespace cnp
