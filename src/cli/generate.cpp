#include "generate.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

#include <cnp/tables.h>

#include "county_names.h"
#include "names.h"

namespace cli {
namespace {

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

struct FaultName {
    const char* name;
    cnp::Fault fault;
};

// The short names of --invalid, in the order the rules are checked; the
// library's names of the faults (cnp::faultName, as --summary writes them)
// are taken too.
constexpr FaultName faultNames[] = {
    {"length", cnp::Fault::length},         {"non-digit", cnp::Fault::nonDigit},
    {"first-digit", cnp::Fault::firstDigitZero}, {"month", cnp::Fault::month},
    {"date", cnp::Fault::day},              {"control", cnp::Fault::controlDigit},
};

// One end of a --born range. A whole year stands for its first day as the
// start of a range and for its last day as the end.
enum class End { first, last };

std::string parseDay(std::string_view whole, std::string_view text, End end, cnp::Date& date)
{
    const std::string prefix = option("--born", whole);
    const bool yearOnly = text.size() == 4;
    if (!(yearOnly || (text.size() == 10 && text[4] == '-' && text[7] == '-')))
        return prefix + "expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO";
    date.month = end == End::first ? 1 : 12;
    date.day = end == End::first ? 1 : 31;
    if (!parseWhole(text.substr(0, 4), date.year) ||
        (!yearOnly && (!parseWhole(text.substr(5, 2), date.month) || !parseWhole(text.substr(8, 2), date.day))))
        return prefix + "expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO";
    if (date.year < cnp::firstBirthYear || date.year > cnp::lastBirthYear)
        return prefix + "a CNP encodes birth years 1800 to 2099";
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > cnp::daysInMonth(date.month, date.year))
        return prefix + std::string(text) + " does not exist";
    return {};
}

std::string dateText(const cnp::Date& date)
{
    char text[40];  // room for any int in each field, as the compiler checks
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool isEncodable(const cnp::DateRange& range)
{
    return range.first.year >= cnp::firstBirthYear && range.last.year <= cnp::lastBirthYear;
}

std::string rangeText(const cnp::DateRange& range)
{
    return dateText(range.first) + " to " + dateText(range.last);
}

std::string ageText(const cnp::AgeRange& ages)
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
    const cnp::Date today = constraints.today ? *constraints.today : cnp::localToday();
    if (constraints.age) {
        const cnp::DateRange range = cnp::birthRangeOfAges(*constraints.age, today);
        if (!isEncodable(range))
            return option("--age", ageText(*constraints.age)) + "on " + dateText(today) +
                   " people of these ages were born " + rangeText(range) + "; " + encodableYears;
        constraints.born = range;
        constraints.age.reset();
        return {};
    }
    const cnp::DateRange range = cnp::defaultBirthRange(today);
    if (!isEncodable(range))
        return option("--today", dateText(today)) + "the default birth dates, the " +
               std::to_string(cnp::defaultBirthYears) + " years up to that day, are " + rangeText(range) +
               "; " + encodableYears + ": choose them with --born or --age";
    constraints.born = range;
    return {};
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

}  // namespace

// The output writes the sex as M and F, and as Masculin and Feminin: each
// is taken back, in any letter case, and so are male and female.
std::string parseSex(std::string_view text, Constraints& constraints)
{
    const std::string lower = lowerCase(text);
    for (const char* male : {"m", "male", "masculin"}) {
        if (lower == male) {
            constraints.sex = cnp::Sex::male;
            return {};
        }
    }
    for (const char* female : {"f", "female", "feminin"}) {
        if (lower == female) {
            constraints.sex = cnp::Sex::female;
            return {};
        }
    }
    return option("--sex", text) + "expected m (male) or f (female), in any letter case";
}

std::string parseBorn(std::string_view text, Constraints& constraints)
{
    const std::size_t dots = text.find("..");
    const std::string_view from = text.substr(0, dots);
    const std::string_view to = dots == std::string_view::npos ? from : text.substr(dots + 2);
    cnp::DateRange range;
    std::string error = parseDay(text, from, End::first, range.first);
    if (error.empty())
        error = parseDay(text, to, End::last, range.last);
    if (error.empty() && cnp::daysSince1970(range.last) < cnp::daysSince1970(range.first))
        error = option("--born", text) + "the range ends before it starts";
    if (error.empty())
        constraints.born = range;
    return error;
}

std::string parseAge(std::string_view text, Constraints& constraints)
{
    constexpr int oldestAge = 999;
    const std::size_t dots = text.find("..");
    cnp::AgeRange ages;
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
    cnp::Date today;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !parseWhole(text.substr(0, 4), today.year) ||
        !parseWhole(text.substr(5, 2), today.month) || !parseWhole(text.substr(8, 2), today.day))
        return prefix + "expected a date YYYY-MM-DD";
    if (today.month < 1 || today.month > 12 || today.day < 1 ||
        today.day > cnp::daysInMonth(today.month, today.year))
        return prefix + std::string(text) + " does not exist";
    if (today.year < cnp::firstBirthYear)
        return prefix + "expected a day from 1800-01-01 on";
    constraints.today = today;
    return {};
}

std::string parseCounty(std::string_view text, Constraints& constraints)
{
    int code = 0;
    if (parseWhole(text, code)) {
        if (cnp::inCountyTable(code) || code == cnp::registrySystemCounty) {
            constraints.countyCode = code;
            return {};
        }
        return option("--county", text) + "no such county code (1 to 46, 51, 52 or 70)";
    }
    if (const std::optional<int> named = countyCodeNamed(text)) {
        constraints.countyCode = *named;
        return {};
    }
    return option("--county", text) + unknownCountyMessage(text);
}

std::string parseInvalid(std::string_view text, cnp::CNPKind& kind)
{
    std::vector<std::string> names;
    const std::string asked = asciiLower(text);
    for (const FaultName& named : faultNames) {
        const std::string_view libraryName = cnp::faultName(named.fault);
        if (asked == named.name || asked == libraryName) {
            kind.fault = named.fault;
            return {};
        }
        names.push_back(named.name);
    }
    std::string message = option("--invalid", text) + "no such fault";
    if (const std::optional<std::string> near = closestName(text, names))
        message += "; did you mean " + *near + "?";
    return message + " (control, date, month, length, non-digit or first-digit)";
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
    if (!error.empty() || !constraints.unique)
        return error;
    const std::uint64_t possible = cnp::possibleCNPs(constraints);
    if (count > possible)
        return "--unique: these options allow " + std::to_string(possible) + " distinct CNP" +
               (possible == 1 ? "" : "s") + ", fewer than -n " + std::to_string(count);
    constraints.uniqueCount = count;
    return {};
}

}  // namespace cli
