#include "decode.h"

#include "tables.h"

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
    const int century = centuryOf(firstDigit);
    fields.yearOfCentury = number(digits, yearField);
    fields.birthDate = {century == 0 ? 0 : century + fields.yearOfCentury,
                        number(digits, monthField), number(digits, dayField)};
    fields.countyCode = number(digits, countyField);
    if (const char* name = countyName(fields.countyCode))
        fields.countyName = name;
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
