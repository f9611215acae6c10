#include "validity.h"

#include "tables.h"

namespace cnp {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitsAt(std::string_view text, Field field)
{
    int value = 0;
    for (std::size_t i = 0; i < field.width; ++i)
        value = value * 10 + (text[field.position + i] - '0');
    return value;
}

}  // namespace

Check check(std::string_view text)
{
    Check result;
    result.length = text.size();
    if (text.size() != length) {
        result.fault = Fault::length;
        return result;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (!isDigit(text[i])) {
            result.fault = Fault::nonDigit;
            result.position = i;
            return result;
        }
    }
    const int firstDigit = digitsAt(text, sexField);
    if (firstDigit == 0) {
        result.fault = Fault::firstDigitZero;
        return result;
    }
    result.year = centuryOf(firstDigit) + digitsAt(text, yearField);
    result.month = digitsAt(text, monthField);
    result.day = digitsAt(text, dayField);
    if (result.month < 1 || result.month > 12) {
        result.fault = Fault::month;
        return result;
    }
    if (result.day < 1 || result.day > daysInMonth(result.month, result.year)) {
        result.fault = Fault::day;
        return result;
    }
    result.controlDigit = digitsAt(text, controlField);
    result.expectedControlDigit = controlDigit(text.substr(0, length - 1));
    if (result.controlDigit != result.expectedControlDigit)
        result.fault = Fault::controlDigit;
    return result;
}

}  // namespace cnp
