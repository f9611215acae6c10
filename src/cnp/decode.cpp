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

// 0 is no person and 9 a non-resident's tax number, which carries no sex.
std::optional<Sex> sexOf(int firstDigit)
{
    if (firstDigit == 0 || firstDigit == 9)
        return std::nullopt;
    return firstDigit % 2 != 0 ? Sex::male : Sex::female;
}

constexpr int longestMonth = 31;

// The fields of a text of 13 digits: those the check has read already, and
// the sex, county and registry number.
void readFields(const Check& check, std::string_view digits, Fields& fields)
{
    fields.sex = sexOf(number(digits, sexField));
    fields.year = check.year;
    if (check.month >= 1 && check.month <= 12)
        fields.month = check.month;
    if (check.day >= 1 && check.day <= longestMonth)
        fields.day = check.day;
    if (fields.year && fields.month && fields.day && *fields.day <= monthLength(*fields.month, *fields.year))
        fields.birthDate = Date{*fields.year, *fields.month, *fields.day};
    fields.yearOfCentury = check.yearOfCentury;
    fields.countyCode = number(digits, countyField);
    fields.countyName = countyName(fields.countyCode);
    fields.registryNumber = number(digits, registryField);
    fields.controlDigit = check.controlDigit;
}

}  // namespace

Decoded decode(std::string_view text)
{
    Decoded decoded{check(text), std::nullopt};
    // Length and digits are the first rules judged, so any later fault
    // still means 13 digits.
    const bool thirteenDigits =
        decoded.check.fault != Fault::length && decoded.check.fault != Fault::nonDigit;
    if (thirteenDigits)
        readFields(decoded.check, text, decoded.fields.emplace());
    return decoded;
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
