// CNPs written out by hand, for the tests of the generator on every surface:
// the control digit by the weights 279146358279 (the sum modulo 11, 10
// giving 1), independent of the library's judge.
#pragma once

#include <cstdio>
#include <set>
#include <string>

inline std::string withControlDigit(const std::string& twelveDigits)
{
    static const char weights[] = "279146358279";
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelveDigits[i] - '0') * (weights[i] - '0');
    const int control = sum % 11 == 10 ? 1 : sum % 11;
    return twelveDigits + static_cast<char>('0' + control);
}

// Every CNP of men born 1 to 6 January 2000 in Cluj (county 12): 5994.
inline std::set<std::string> menOfClujBornJanuaryFirstToSixth2000()
{
    std::set<std::string> all;
    for (int day = 1; day <= 6; ++day) {
        for (int number = 1; number <= 999; ++number) {
            char twelve[13];
            std::snprintf(twelve, sizeof twelve, "500010%d12%03d", day, number);
            all.insert(withControlDigit(twelve));
        }
    }
    return all;
}
