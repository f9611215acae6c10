// The private rules the library's judge and the programs share.
#include <gtest/gtest.h>

#include "rules.h"

namespace {

TEST(Century, FirstDigitTable)
{
    struct Case {
        int digit, century;
    };
    // 0, 7, 8 and 9 carry no century (0); their dates are judged against
    // the 2000s, which hold every day of the 1900s.
    const Case cases[] = {{0, 0}, {1, 1900}, {2, 1900}, {3, 1800}, {4, 1800},
                          {5, 2000}, {6, 2000}, {7, 0}, {8, 0}, {9, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(cnp::centuryOf(c.digit), c.century) << c.digit;
    const Case ruleCases[] = {{1, 1900}, {2, 1900}, {3, 1800}, {4, 1800}, {5, 2000},
                              {6, 2000}, {7, 2000}, {8, 2000}, {9, 2000}};
    for (const Case& c : ruleCases)
        EXPECT_EQ(cnp::ruleCenturyOf(c.digit), c.century) << c.digit;
}

}  // namespace
