#include <cnp/decode.h>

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

Fields readFields(std::string_view digits)
{
    Fields fields;
    const int firstDigit = number(digits, sexField);
    fields.sex = sexOf(firstDigit);
    fields.yearOfCentury = number(digits, yearField);
    fields.month = number(digits, monthField);
    fields.day = number(digits, dayField);
    if (const int century = centuryOf(firstDigit); century != 0)
        fields.birthDate = Date{century + fields.yearOfCentury, fields.month, fields.day};
    fields.countyCode = number(digits, countyField);
    if (const auto name = countyName(fields.countyCode))
        fields.countyName = std::string(*name);
    fields.registryNumber = number(digits, registryField);
    fields.controlDigit = number(digits, controlField);
    return fields;
}

}  // namespace

Decoded decode(std::string_view text)
{
    Decoded decoded;
    decoded.check = check(text);
    // Length and digits are the first rules judged, so any later fault
    // still means 13 digits.
    const bool thirteenDigits =
        decoded.check.fault != Fault::length && decoded.check.fault != Fault::nonDigit;
    if (thirteenDigits)
        decoded.fields = readFields(text);
    return decoded;
}

}  // namespace cnp
