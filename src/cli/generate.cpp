#include "generate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>
#include <utility>

#include <cnp/generator.h>
#include <cnp/tables.h>

#include "compose.h"
#include "draws.h"
#include "county_names.h"

namespace cli {
namespace {

bool isAssignedCounty(int code)
{
    return cnp::inCountyTable(code);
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
    if (year < cnp::firstBirthYear || year > cnp::lastBirthYear)
        return prefix + "a CNP encodes birth years 1800 to 2099";
    if (month < 1 || month > 12 || day < 1 || day > cnp::daysInMonth(month, year))
        return prefix + std::string(text) + " does not exist";
    days = daysFromCivil(year, month, day);
    return {};
}

std::string dateText(int days)
{
    int year = 0, month = 0, day = 0;
    civilFromDays(days, year, month, day);
    char text[40];  // room for any int in each field, as the compiler checks
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// The days a CNP can encode: 1800-01-01 to 2099-12-31.
BirthRange encodableDays()
{
    return {daysFromCivil(cnp::firstBirthYear, 1, 1), daysFromCivil(cnp::lastBirthYear, 12, 31)};
}

bool isEncodable(const BirthRange& range)
{
    const BirthRange encodable = encodableDays();
    return range.firstDay >= encodable.firstDay && range.lastDay <= encodable.lastDay;
}

std::string rangeText(const BirthRange& range)
{
    return dateText(range.firstDay) + " to " + dateText(range.lastDay);
}

// Someone is A to B years old on day T when born after T minus B + 1 years
// and on or before T minus A years.
BirthRange bornAtAges(const AgeRange& ages, int today)
{
    return {latestBirthForAge(today, ages.oldest + 1) + 1, latestBirthForAge(today, ages.youngest)};
}

constexpr int defaultYears = 100;

std::string ageText(const AgeRange& ages)
{
    const std::string youngest = std::to_string(ages.youngest);
    return ages.oldest == ages.youngest ? youngest : youngest + ".." + std::to_string(ages.oldest);
}

const char* const encodableYears = "a CNP encodes birth years 1800 to 2099";

std::string settleBirthRange(Constraints& constraints)
{
    if (constraints.born && constraints.age)
        return "--age and --born cannot be combined: each sets the birth dates; give one of them";
    if (constraints.born)
        return {};
    const int today = constraints.today ? *constraints.today : localToday();
    if (constraints.age) {
        const BirthRange range = bornAtAges(*constraints.age, today);
        if (!isEncodable(range))
            return option("--age", ageText(*constraints.age)) + "on " + dateText(today) +
                   " people of these ages were born " + rangeText(range) + "; " + encodableYears;
        constraints.born = range;
        return {};
    }
    const BirthRange range{latestBirthForAge(today, defaultYears), today};
    if (!isEncodable(range))
        return option("--today", dateText(today)) + "the default birth dates, the " +
               std::to_string(defaultYears) + " years up to that day, are " + rangeText(range) +
               "; " + encodableYears + ": choose them with --born or --age";
    constraints.born = range;
    return {};
}

// Counties numbered 0 to 47 in table order, by code.
const std::array<int, 53>& countyPositions()
{
    static const std::array<int, 53> positions = [] {
        std::array<int, 53> byCode{};
        for (std::size_t i = 0; i < cnp::countyTable.size(); ++i)
            byCode[static_cast<std::size_t>(cnp::countyTable[i].code)] = static_cast<int>(i);
        return byCode;
    }();
    return positions;
}

constexpr std::uint64_t registryNumbers = 999;

std::uint64_t choices(bool fixed, std::uint64_t free)
{
    return fixed ? 1 : free;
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

std::string parseAge(std::string_view text, Constraints& constraints)
{
    constexpr int oldestAge = 999;
    const std::size_t dots = text.find("..");
    AgeRange ages;
    const bool numbers = parseWhole(text.substr(0, dots), ages.youngest) &&
                         (dots == std::string_view::npos
                              ? (ages.oldest = ages.youngest, true)
                              : parseWhole(text.substr(dots + 2), ages.oldest));
    if (!numbers || ages.oldest > oldestAge)
        return option("--age", text) + "expected an age A or a range A..B, in whole years 0 to " +
               std::to_string(oldestAge);
    if (ages.oldest < ages.youngest)
        return option("--age", text) + "the range ends before it starts";
    constraints.age = ages;
    return {};
}

std::string parseToday(std::string_view text, Constraints& constraints)
{
    const std::string prefix = option("--today", text);
    int year = 0, month = 0, day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !parseWhole(text.substr(0, 4), year) ||
        !parseWhole(text.substr(5, 2), month) || !parseWhole(text.substr(8, 2), day))
        return prefix + "expected a date YYYY-MM-DD";
    if (month < 1 || month > 12 || day < 1 || day > cnp::daysInMonth(month, year))
        return prefix + std::string(text) + " does not exist";
    if (year < cnp::firstBirthYear)
        return prefix + "expected a day from 1800-01-01 on";
    constraints.today = daysFromCivil(year, month, day);
    return {};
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


std::string settleConstraints(Constraints& constraints, std::uint64_t count)
{
    const std::string error = settleBirthRange(constraints);
    if (!error.empty())
        return error;
    const std::uint64_t possible = possibleCNPs(constraints);
    if (constraints.unique && count > possible)
        return "--unique: these options allow " + std::to_string(possible) +
               " distinct CNPs, fewer than -n " + std::to_string(count);
    return {};
}

std::uint64_t possibleCNPs(const Constraints& constraints)
{
    const BirthRange& born = *constraints.born;
    const auto days = static_cast<std::uint64_t>(born.lastDay - born.firstDay + 1);
    return days * choices(constraints.male.has_value(), 2) *
           choices(constraints.county.has_value(), cnp::countyTable.size()) *
           choices(constraints.registryNumber.has_value(), registryNumbers);
}

int latestBirthForAge(int day, int years)
{
    int year = 0, month = 0, dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    year -= years;
    return daysFromCivil(year, month, std::min(dayOfMonth, cnp::daysInMonth(month, year)));
}

int localToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return daysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

Generator::Generator(const Constraints& settled, std::uint32_t seed, std::uint64_t count)
    : constraints(settled), born(*settled.born), random(seed)
{
    if (!constraints.unique)
        return;
    const std::uint64_t possible = possibleCNPs(constraints);
    if (count <= possible / 2) {
        mode = Mode::rejectRepeats;
        seen = KeySet(count);
        return;
    }
    mode = Mode::shuffle;
    shuffle = NumberShuffle(possible);
}

void Generator::next(char* out)
{
    const Person person = mode == Mode::shuffle         ? takeFromShuffle()
                          : mode == Mode::rejectRepeats ? drawUnseen()
                                                        : draw();
    int year = 0, month = 0, day = 0;
    civilFromDays(person.day, year, month, day);
    cnp::composeCNP(out, cnp::firstDigitFor(person.male ? cnp::Sex::male : cnp::Sex::female, year), year, month, day, person.county,
                    person.registryNumber);
}

Generator::Person Generator::draw()
{
    Person person;
    person.day = drawDay();
    person.male = drawMale();
    person.county = drawCounty();
    person.registryNumber = drawRegistryNumber();
    return person;
}

// Takes the drawn CNPs in their order and skips those made before. While at
// most half of the possible CNPs are taken, fewer than two draws are
// expected per CNP.
Generator::Person Generator::drawUnseen()
{
    for (;;) {
        if (nextDrawn == drawn.size())
            drawChunk();
        const std::size_t i = nextDrawn++;
        if (drawnUnseen[i])
            return drawn[i];
    }
}

void Generator::drawChunk()
{
    drawn.resize(chunk);
    drawnNumbers.resize(chunk);
    drawnUnseen.resize(chunk);
    for (std::size_t i = 0; i < chunk; ++i) {
        drawn[i] = draw();
        drawnNumbers[i] = numberOf(drawn[i]);
    }
    seen.insertAll(drawnNumbers.data(), chunk, drawnUnseen.data());
    nextDrawn = 0;
}

// Every possible CNP equally likely among those not taken yet.
Generator::Person Generator::takeFromShuffle()
{
    if (nextShuffled == shuffledCount)
        takeAhead();
    return personNumbered(shuffled[nextShuffled++]);
}

void Generator::takeAhead()
{
    shuffledCount = static_cast<std::size_t>(std::min<std::uint64_t>(ahead, shuffle.left()));
    for (std::size_t i = 0; i < shuffledCount; ++i)
        offsets[i] = drawBelow(shuffle.left() - i);
    shuffle.takeAll(offsets.data(), shuffledCount, shuffled.data());
    nextShuffled = 0;
}

int Generator::drawDay()
{
    return born.firstDay == born.lastDay ? born.firstDay : random.inRange(born.firstDay, born.lastDay);
}

bool Generator::drawMale()
{
    if (constraints.male)
        return *constraints.male;
    return random.inRange(0, 1) == 0;
}

int Generator::drawCounty()
{
    if (constraints.county)
        return *constraints.county;
    return cnp::drawCountyCode([this](int low, int high) { return random.inRange(low, high); });
}

int Generator::drawRegistryNumber()
{
    if (constraints.registryNumber)
        return *constraints.registryNumber;
    return random.inRange(1, static_cast<int>(registryNumbers));
}

// A number from 0 to bound - 1. One draw gives at most 31 bits; a larger
// bound takes two, whose 62 bits make the bias of the remainder negligible
// for the fewer than 2^34 possible CNPs.
std::uint64_t Generator::drawBelow(std::uint64_t bound)
{
    constexpr auto oneDraw = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (bound <= oneDraw)
        return static_cast<std::uint64_t>(random.inRange(0, static_cast<int>(bound - 1)));
    const auto high = static_cast<std::uint64_t>(random.inRange(0, std::numeric_limits<int>::max() - 1));
    const auto low = static_cast<std::uint64_t>(random.inRange(0, std::numeric_limits<int>::max() - 1));
    return ((high << 31) | low) % bound;
}

// The possible CNPs numbered 0 to possibleCNPs() - 1: the registry number
// varies fastest, then the county, the sex and the birth date. Fixed fields
// take no place in the number.
std::uint64_t Generator::numberOf(const Person& person) const
{
    std::uint64_t number = static_cast<std::uint64_t>(person.day - born.firstDay);
    if (!constraints.male)
        number = number * 2 + (person.male ? 0 : 1);
    if (!constraints.county)
        number = number * cnp::countyTable.size() +
                 static_cast<std::uint64_t>(countyPositions()[static_cast<std::size_t>(person.county)]);
    if (!constraints.registryNumber)
        number = number * registryNumbers + static_cast<std::uint64_t>(person.registryNumber - 1);
    return number;
}

Generator::Person Generator::personNumbered(std::uint64_t number) const
{
    Person person;
    person.registryNumber = constraints.registryNumber.value_or(0);
    if (!constraints.registryNumber) {
        person.registryNumber = static_cast<int>(number % registryNumbers) + 1;
        number /= registryNumbers;
    }
    person.county = constraints.county.value_or(0);
    if (!constraints.county) {
        person.county = cnp::countyTable[number % cnp::countyTable.size()].code;
        number /= cnp::countyTable.size();
    }
    person.male = constraints.male.value_or(false);
    if (!constraints.male) {
        person.male = number % 2 == 0;
        number /= 2;
    }
    person.day = born.firstDay + static_cast<int>(number);
    return person;
}

}  // namespace cli
