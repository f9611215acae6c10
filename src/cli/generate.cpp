#include "generate.h"

#include <charconv>
#include <limits>

#include "compose.h"
#include "county_names.h"
#include "gencnp.h"
#include "tables.h"

namespace cli {
namespace {

bool isAssignedCounty(int code)
{
    return cnp::countyName(code) != nullptr;
}

template <typename Number>
bool parseWhole(std::string_view text, Number& value)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

std::string option(const char* name, std::string_view text)
{
    return std::string(name) + " " + std::string(text) + ": ";
}

// One end of a --born range. A whole year stands for its first day as the
// start of a range and for its last day as the end.
enum class End { first, last };

std::string parseDay(std::string_view whole, std::string_view text, End end, int& days)
{
    const std::string prefix = option("--born", whole);
    const bool yearOnly = text.size() == 4;
    if (!(yearOnly || (text.size() == 10 && text[4] == '-' && text[7] == '-')))
        return prefix + "expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO";
    int year = 0;
    int month = end == End::first ? 1 : 12;
    int day = end == End::first ? 1 : 31;
    if (!parseWhole(text.substr(0, 4), year) ||
        (!yearOnly && (!parseWhole(text.substr(5, 2), month) || !parseWhole(text.substr(8, 2), day))))
        return prefix + "expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO";
    if (year < genCNP::firstYear || year > genCNP::lastYear)
        return prefix + "a CNP encodes birth years 1800 to 2099";
    if (month < 1 || month > 12 || day < 1 || day > cnp::daysInMonth(month, year))
        return prefix + std::string(text) + " does not exist";
    days = daysFromCivil(year, month, day);
    return {};
}

}  // namespace

// Days since 1970-01-01 in the proleptic Gregorian calendar, counted in
// 400-year eras that start on 1 March so that the leap day comes last.
int daysFromCivil(int year, int month, int day)
{
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int days, int& year, int& month, int& day)
{
    days += 719468;
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int dayOfEra = days - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    year = yearOfEra + era * 400 + (month <= 2);
}

std::string parseSex(std::string_view text, Constraints& constraints)
{
    if (text == "m" || text == "f") {
        constraints.male = text == "m";
        return {};
    }
    return option("--sex", text) + "expected m (male) or f (female)";
}

std::string parseBorn(std::string_view text, Constraints& constraints)
{
    const std::size_t dots = text.find("..");
    const std::string_view from = text.substr(0, dots);
    const std::string_view to = dots == std::string_view::npos ? from : text.substr(dots + 2);
    BirthRange range;
    std::string error = parseDay(text, from, End::first, range.firstDay);
    if (error.empty())
        error = parseDay(text, to, End::last, range.lastDay);
    if (error.empty() && range.lastDay < range.firstDay)
        error = option("--born", text) + "the range ends before it starts";
    if (error.empty())
        constraints.born = range;
    return error;
}

std::string parseCounty(std::string_view text, Constraints& constraints)
{
    int code = 0;
    if (parseWhole(text, code)) {
        if (isAssignedCounty(code)) {
            constraints.county = code;
            return {};
        }
        return option("--county", text) + "no such county code (1 to 46, 51 or 52)";
    }
    if (const std::optional<int> named = countyCodeNamed(text)) {
        constraints.county = *named;
        return {};
    }
    return option("--county", text) + unknownCountyMessage(text);
}

std::string parseRegistryNumber(std::string_view text, Constraints& constraints)
{
    int number = 0;
    if (parseWhole(text, number) && number >= 1 && number <= 999) {
        constraints.registryNumber = number;
        return {};
    }
    return option("--registry", text) + "a registry number is 1 to 999";
}

std::string parseSeed(std::string_view text, std::uint32_t& seed)
{
    if (parseWhole(text, seed))
        return {};
    return option("--seed", text) + "expected a whole number 0 to " +
           std::to_string(std::numeric_limits<std::uint32_t>::max());
}

std::string parseCount(std::string_view text, std::uint64_t& count)
{
    if (parseWhole(text, count))
        return {};
    return option("-n", text) + "expected a whole number of CNPs, 0 or more";
}

Generator::Generator(const Constraints& fixed, std::uint32_t seed)
    : constraints(fixed), random(seed)
{
}

// Without --born the draws follow the window's order: year, sex, month,
// day. With --born the date is one draw, uniform over the days of the range.
void Generator::drawPerson(int& sexDigit, int& year, int& month, int& day)
{
    if (constraints.born) {
        const BirthRange& range = *constraints.born;
        const int days = range.firstDay == range.lastDay
                             ? range.firstDay
                             : random.inRange(range.firstDay, range.lastDay);
        civilFromDays(days, year, month, day);
        sexDigit = drawSexDigit(year);
        return;
    }
    year = random.inRange(genCNP::firstYear, genCNP::lastRandomYear);
    sexDigit = drawSexDigit(year);
    month = random.inRange(1, 12);
    day = random.inRange(1, cnp::daysInMonth(month, year));
}

int Generator::drawSexDigit(int year)
{
    if (constraints.male)
        return cnp::firstDigitFor(*constraints.male, year);
    const int maleDigit = cnp::firstDigitFor(true, year);
    return random.inRange(maleDigit, maleDigit + 1);
}

int Generator::drawCounty()
{
    if (constraints.county)
        return *constraints.county;
    return drawCountyCode([this](int low, int high) { return random.inRange(low, high); });
}

void Generator::next(char* out)
{
    int sexDigit = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    drawPerson(sexDigit, year, month, day);
    const int county = drawCounty();
    const int registryNumber =
        constraints.registryNumber ? *constraints.registryNumber : random.inRange(1, 999);
    cnp::composeCNP(out, sexDigit, year, month, day, county, registryNumber);
}

}  // namespace cli
