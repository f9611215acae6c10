#include <cnp/decode.h>

#include <array>

#include <cnp/tables.h>

#include "rules.h"

namespace cnp {
namespace {

// The value of a field that is known to be digits.
int number(std::string_view text, Field field)
{
    int value = 0;
    for (const char digit : text.substr(field.position, field.width))
        value = value * 10 + (digit - '0');
    return value;
}

// 0 is no person and 9 a non-resident's tax number, which carries no sex.
std::optional<Sex> sexOf(int firstDigit)
{
    if (firstDigit == 0 || firstDigit == 9)
        return std::nullopt;
    return firstDigit % 2 != 0 ? Sex::male : Sex::female;
}

// The names of the codes 0 to 99, looked up in the tables once rather than
// for every text decoded.
std::optional<std::string_view> nameOf(int code)
{
    static const std::array<std::optional<std::string_view>, 100> names = [] {
        std::array<std::optional<std::string_view>, 100> byCode;
        for (int known = 0; known < 100; ++known)
            byCode[static_cast<std::size_t>(known)] = countyName(known);
        return byCode;
    }();
    return names[static_cast<std::size_t>(code)];
}

// The fields of a text of 13 digits: those the check has read already, and
// the sex, county and registry number.
FieldNumbers readFields(const Check& check, std::string_view digits)
{
    FieldNumbers fields;
    fields.sex = sexOf(number(digits, sexField));
    if (check.year)
        fields.birthDate = Date{*check.year, check.month, check.day};
    fields.yearOfCentury = check.yearOfCentury;
    fields.month = check.month;
    fields.day = check.day;
    fields.countyCode = number(digits, countyField);
    fields.registryNumber = number(digits, registryField);
    fields.controlDigit = check.controlDigit;
    return fields;
}

Fields withName(const FieldNumbers& numbers)
{
    Fields fields;
    fields.sex = numbers.sex;
    fields.birthDate = numbers.birthDate;
    fields.yearOfCentury = numbers.yearOfCentury;
    fields.month = numbers.month;
    fields.day = numbers.day;
    fields.countyCode = numbers.countyCode;
    if (const auto name = nameOf(numbers.countyCode))
        fields.countyName = std::string(*name);
    fields.registryNumber = numbers.registryNumber;
    fields.controlDigit = numbers.controlDigit;
    return fields;
}

}  // namespace

DecodedNumbers decodeNumbers(std::string_view text)
{
    DecodedNumbers decoded{check(text), std::nullopt};
    // Length and digits are the first rules judged, so any later fault
    // still means 13 digits.
    const bool thirteenDigits =
        decoded.check.fault != Fault::length && decoded.check.fault != Fault::nonDigit;
    if (thirteenDigits)
        decoded.fields = readFields(decoded.check, text);
    return decoded;
}

Decoded decode(std::string_view text)
{
    const DecodedNumbers numbers = decodeNumbers(text);
    Decoded decoded;
    decoded.check = numbers.check;
    if (numbers.fields)
        decoded.fields = withName(*numbers.fields);
    return decoded;
}

}  // namespace cnp
