/*
 * Implements the CNP generator. Each setter checks a field against its range and stores it, or
 * keeps the old value. getCNP composes the stored fields through the library, and getRandomCNP
 * draws every field afresh and leaves them untouched. The county map is filled once at
 * construction and turns county names into codes.
 */
#include "gencnp.h"

#include <cstdlib>
#include <ctime>

#include <cnp/tables.h>

#include "compose.h"
#include "countycodes.h"

int randomInRange(int low, int high)
{
    // random() is never negative, so for low 1 and high 999 the remainder 0 to 998 gives 1 to 999;
    // the span high - low + 1 must be positive.
    return low + static_cast<int>(random() % (high - low + 1));
}

std::string intToString(int n)
{
    return std::to_string(n);
}

genCNP::genCNP()
{
    srandom(static_cast<unsigned>(time(nullptr)));
    countyCodes = gui::makeCountyCodes();
    sex = female;
    year = 1992;
    month = 7;
    day = 8;
    countyCode = countyCodes["Neamt"];
    registryNumber = 123;
}

void genCNP::setSex(int value)
{
    if (value == male || value == female)
        sex = value;
}

void genCNP::setYear(int value)
{
    if (value >= firstYear && value <= lastYear)
        year = value;
}

void genCNP::setMonth(int value)
{
    if (value >= 1 && value <= 12)
        month = value;
}

void genCNP::setDay(int value)
{
    // The day is judged by the month and year stored at this moment, so setting the day before the
    // month can reject a day that the new month allows.
    if (value >= 1 && value <= cnp::daysInMonth(month, year))
        day = value;
}

void genCNP::setCounty(const std::string& name)
{
    const auto county = countyCodes.find(name);
    if (county != countyCodes.end())
        countyCode = county->second;
}

void genCNP::setRegistryNumber(int value)
{
    if (value >= 1 && value <= 999)
        registryNumber = value;
}

std::string genCNP::getCNP() const
{
    const cnp::Sex chosenSex = sex == male ? cnp::Sex::male : cnp::Sex::female;
    return cnp::composeCNP(cnp::firstDigitFor(chosenSex, year), year, month, day, countyCode,
                           registryNumber);
}

// Every field is one draw of randomInRange, in the library's fixed order, so
// a given seed always gives the same CNPs.
std::string genCNP::getRandomCNP() const
{
    return cnp::drawWindowCNP(randomInRange);
}

int genCNP::computeControlDigit(const std::string& text) const
{
    return cnp::controlDigit(text).value_or(-1);
}
