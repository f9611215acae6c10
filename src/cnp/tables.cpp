#include "tables.h"

namespace cnp {

std::map<std::string, int> makeCountyCodes()
{
    std::map<std::string, int> codes;
    for (const County& county : countyTable)
        codes[county.name] = county.code;
    return codes;
}

const char* countyName(int code)
{
    for (const County& county : countyTable)
        if (county.code == code)
            return county.name;
    return nullptr;
}

int controlDigit(std::string_view twelve)
{
    if (twelve.size() != controlKey.size())
        return -1;
    int sum = 0;
    for (std::size_t i = 0; i < twelve.size(); ++i)
        sum += (static_cast<signed char>(twelve[i]) - '0') * (controlKey[i] - '0');
    const int remainder = sum % 11;
    return remainder == 10 ? 1 : remainder;
}

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int month, int year)
{
    static constexpr int days[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month];
}

int centuryOf(int firstDigit)
{
    switch (firstDigit) {
    case 3: case 4: return 1800;
    case 5: case 6: return 2000;
    default: return 1900;
    }
}

int firstDigitFor(bool male, int year)
{
    const int femaleOffset = male ? 0 : 1;
    if (year < 1900)
        return 3 + femaleOffset;
    if (year < 2000)
        return 1 + femaleOffset;
    return 5 + femaleOffset;
}

}  // namespace cnp
