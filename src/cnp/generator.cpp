#include <cnp/generator.h>

#include <cstdio>
#include <stdexcept>

#include <cnp/tables.h>

#include "compose.h"
#include "draws.h"

namespace cnp {
namespace {

// YYYY-MM-DD, as a user writes the date back.
std::string dateText(const Date& date)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

void requireWritable(const Choice& choice)
{
    if (const auto& date = choice.birthDate) {
        if (date->year < firstBirthYear || date->year > lastBirthYear)
            throw std::invalid_argument("birth date " + dateText(*date) +
                                        ": a CNP carries birth years 1800 to 2099");
        if (date->month < 1 || date->month > 12 || date->day < 1 ||
            date->day > daysInMonth(date->month, date->year))
            throw std::invalid_argument("birth date " + dateText(*date) + " does not exist");
    }
    if (choice.countyCode && !inCountyTable(*choice.countyCode))
        throw std::invalid_argument("county code " + std::to_string(*choice.countyCode) +
                                    " is not in the county table (1 to 46, 51 or 52)");
    if (choice.registryNumber && (*choice.registryNumber < 1 || *choice.registryNumber > 999))
        throw std::invalid_argument("registry number " + std::to_string(*choice.registryNumber) +
                                    " is outside 1 to 999");
}

}  // namespace

Generator::Generator() : Generator(seedFromClockAndProcess()) {}

Generator::Generator(std::uint32_t seed) : random(seed) {}

// The draws keep genCNP::getRandomCNP's order (year, sex, month, day, county,
// registry number) so that the same seed gives the same CNPs; a chosen field
// takes no draw.
std::string Generator::next(const Choice& choice)
{
    requireWritable(choice);
    if (choice.birthDate) {
        const Date date = *choice.birthDate;
        const int sexDigit = drawSexDigit(choice, date.year);
        return finish(choice, sexDigit, date);
    }
    const int year = random.inRange(firstBirthYear, lastRandomBirthYear);
    const int sexDigit = drawSexDigit(choice, year);
    const int month = random.inRange(1, 12);
    const int day = random.inRange(1, daysInMonth(month, year));
    return finish(choice, sexDigit, {year, month, day});
}

int Generator::drawSexDigit(const Choice& choice, int year)
{
    if (choice.sex)
        return firstDigitFor(*choice.sex, year);
    const int maleDigit = firstDigitFor(Sex::male, year);
    return random.inRange(maleDigit, maleDigit + 1);
}

std::string Generator::finish(const Choice& choice, int sexDigit, const Date& date)
{
    auto inRange = [this](int low, int high) { return random.inRange(low, high); };
    const int county = choice.countyCode ? *choice.countyCode : drawCountyCode(inRange);
    const int number = choice.registryNumber ? *choice.registryNumber : random.inRange(1, 999);
    return composeCNP(sexDigit, date.year, date.month, date.day, county, number);
}

}  // namespace cnp
