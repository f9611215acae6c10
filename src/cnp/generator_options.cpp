// The generator's options: read from their texts, and checked together
// before any arithmetic is done on them. Every refusal's words are here,
// so that every program and binding refuses an option alike.
#include <cnp/generator_options.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <utility>

#include <cnp/tables.h>

#include "county_names.h"
#include "option_texts.h"

namespace cnp {
namespace {

// Text must start with a digit, so a sign is refused even where from_chars would take one for a
// signed Number. All of the text must be read and the value must fit the type: "12a" stops early
// and gives false, and a number too large for Number gives result_out_of_range and false; empty
// text gives false.
template <typename Number>
bool parseWhole(std::string_view text, Number& value)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// A whole number with a sign or without, whether or not it fits an int.
bool looksWhole(std::string_view text)
{
    // One leading sign is dropped, so "-" or "+" alone leaves empty text and gives false.
    // readCounty uses this to send any text of digits to the code check, whether or not it fits an
    // int, so "-3" or "99999999999" is refused as a code and never looked up as a name.
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool exists(const Date& date)
{
    // The month is checked first, so daysInMonth is only asked for months 1 to 12; the year
    // decides the length of February.
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= daysInMonth(date.month, date.year);
}

bool before(const Date& a, const Date& b)
{
    // Nested pairs compare year first, then month, then day.
    return std::make_pair(a.year, std::make_pair(a.month, a.day)) <
           std::make_pair(b.year, std::make_pair(b.month, b.day));
}

// The refusal words shared by the readers and the checks, so that reading a text and checking a
// set option give one message for one fault.
const char* const endsBeforeItStarts = "the range ends before it starts";
const char* const encodableYears = "a CNP encodes birth years 1800 to 2099";
const char* const dateForms = "expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO";
const char* const ageForms = "expected an age A or a range A..B, in whole years 0 to 999";
const char* const referenceDays = "expected a day from 1800-01-01 to 9999-12-31";
const char* const countyCodes = "no such county code (1 to 46, 51, 52 or 70)";
const char* const countyForms =
    "a county's name, its car plate letters, Sector 1 to 6 or a code 1 to 46, 51, 52 or 70";
const char* const registryNumbers = "a registry number is 1 to 999";

std::string doesNotExist(const std::string& date)
{
    return date + " does not exist";
}

// What is wrong with a birth date, or nothing.
std::string birthDateFault(const Date& date)
{
    // The year is checked before the date exists, so a day such as 1799-02-30 is refused for its
    // year.
    if (date.year < firstBirthYear || date.year > lastBirthYear)
        return encodableYears;
    if (!exists(date))
        return doesNotExist(dateText(date));
    return {};
}

std::string rangeWords(const DateRange& range)
{
    return dateText(range.first) + " to " + dateText(range.last);
}

// One end of a born text. A whole year stands for its first day as the
// start of a range and for its last day as the end.
enum class End { first, last };

// `whole` is the full option text, quoted in every refusal; `text` is one end of it. A date not
// found is quoted by that end alone.
Date bornEnd(std::string_view whole, std::string_view text, End end)
{
    const bool yearOnly = text.size() == 4;
    // A year alone keeps these defaults: "1990" as the first end gives 1990-01-01, and as the last
    // end 1990-12-31.
    Date date{0, end == End::first ? 1 : 12, end == End::first ? 1 : 31};
    // Only the shape YYYY or YYYY-MM-DD is taken, so "1990-1-05" fails the length test before any
    // digit is read. Month and day are read only for a full date, each as two digits.
    if (!(yearOnly || (text.size() == 10 && text[4] == '-' && text[7] == '-')) ||
        !parseWhole(text.substr(0, 4), date.year) ||
        (!yearOnly && (!parseWhole(text.substr(5, 2), date.month) || !parseWhole(text.substr(8, 2), date.day))))
        throw OptionError("born", std::string(whole), dateForms);
    if (date.year < firstBirthYear || date.year > lastBirthYear)
        throw OptionError("born", std::string(whole), encodableYears);
    if (!exists(date))
        throw OptionError("born", std::string(whole), doesNotExist(std::string(text)));
    return date;
}

bool isWritableCounty(int code)
{
    // The registry system's code is written besides every code in the county table.
    return code == registrySystemCounty || inCountyTable(code);
}

void checkToday(const Date& today)
{
    // Whether the day exists is tested before its range, so 2023-02-29 is refused as a day that
    // does not exist.
    if (!exists(today))
        throw OptionError("today", dateText(today), doesNotExist(dateText(today)));
    if (before(today, firstReferenceDay) || before(lastReferenceDay, today))
        throw OptionError("today", dateText(today), referenceDays);
}

void checkBorn(const DateRange& born)
{
    // Both ends are checked before their order, so a bad end is reported before a reversed range.
    for (const Date& end : {born.first, born.last}) {
        const std::string fault = birthDateFault(end);
        if (!fault.empty())
            throw OptionError("born", bornText(born), fault);
    }
    if (before(born.last, born.first))
        throw OptionError("born", bornText(born), endsBeforeItStarts);
}

void checkAge(const AgeRange& ages)
{
    for (const int age : {ages.youngest, ages.oldest}) {
        // Each age must lie from 0 to oldestAge; ages.youngest is tested before ages.oldest.
        if (age < 0 || age > oldestAge)
            throw OptionError("age", ageText(ages), ageForms);
    }
    if (ages.oldest < ages.youngest)
        throw OptionError("age", ageText(ages), endsBeforeItStarts);
}

void checkCounty(int code)
{
    if (!isWritableCounty(code))
        throw OptionError("county", std::to_string(code), countyCodes);
}

void checkRegistryNumber(int number)
{
    if (number < 1 || number > 999)
        throw OptionError("registry", std::to_string(number), registryNumbers);
}

}  // namespace

std::string dateText(const Date& date)
{
    // %04d pads the year to four digits: year 5, month 3, day 7 gives "0005-03-07". The buffer has
    // room for any int in each field, so snprintf never cuts the text.
    char text[40];  // room for any int in each field, as the compiler checks
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string bornText(const DateRange& range)
{
    // A range of one day is written as that date alone. This is one of the forms readBorn takes
    // back.
    return range.first == range.last ? dateText(range.first)
                                     : dateText(range.first) + ".." + dateText(range.last);
}

std::string ageText(const AgeRange& ages)
{
    const std::string youngest = std::to_string(ages.youngest);
    return ages.oldest == ages.youngest ? youngest : youngest + ".." + std::to_string(ages.oldest);
}

void checkChoice(const Choice& choice)
{
    // Only the fields the choice sets are checked. A bad birth date is reported under the born
    // option. Generator::State::next(const Choice&) checks each choice this way before it draws.
    if (choice.birthDate) {
        const std::string fault = birthDateFault(*choice.birthDate);
        if (!fault.empty())
            throw OptionError("born", dateText(*choice.birthDate), fault);
    }
    if (choice.countyCode)
        checkCounty(*choice.countyCode);
    if (choice.registryNumber)
        checkRegistryNumber(*choice.registryNumber);
}

// The message is "option value: refusal", or "option: refusal" when the value is empty, as with
// OptionError("unique", "", ...). The base class is built before the members, so the strings are
// read for the message before they are moved into optionName, given and words.
OptionError::OptionError(std::string option, std::string value, std::string refusal)
    : std::invalid_argument(option + (value.empty() ? "" : " " + value) + ": " + refusal),
      optionName(std::move(option)),
      given(std::move(value)),
      words(std::move(refusal))
{
}

const std::string& OptionError::option() const noexcept
{
    return optionName;
}

const std::string& OptionError::value() const noexcept
{
    return given;
}

const std::string& OptionError::refusal() const noexcept
{
    return words;
}

// The output writes the sex as M and F, and as Masculin and Feminin: each
// is taken back, in any letter case, and so are male and female.
void readSex(GeneratorOptions& options, std::string_view text)
{
    std::string lower(text);
    // Only ASCII letters are lowered, so "M", "Male" and "MASCULIN" all read as male.
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* male : {"m", "male", "masculin"}) {
        if (lower == male) {
            options.sex = Sex::male;
            return;
        }
    }
    for (const char* female : {"f", "female", "feminin"}) {
        if (lower == female) {
            options.sex = Sex::female;
            return;
        }
    }
    throw OptionError("sex", std::string(text), "expected m (male) or f (female), in any letter case");
}

void readBorn(GeneratorOptions& options, std::string_view text)
{
    // The text is split at its first "..". With no dots both ends come from the same text, so
    // "1990" gives 1990-01-01 to 1990-12-31. A year and a date may be mixed, as in
    // "1990..1995-06-01".
    const std::size_t dots = text.find("..");
    const std::string_view from = text.substr(0, dots);
    const std::string_view to = dots == std::string_view::npos ? from : text.substr(dots + 2);
    const DateRange range{bornEnd(text, from, End::first), bornEnd(text, to, End::last)};
    // The order is tested only after both ends have been parsed and checked.
    if (before(range.last, range.first))
        throw OptionError("born", std::string(text), endsBeforeItStarts);
    options.born = range;
}

void readAge(GeneratorOptions& options, std::string_view text)
{
    const std::size_t dots = text.find("..");
    AgeRange ages;
    // With no dots, the comma expression sets oldest to youngest and counts as parsed, so "30"
    // gives 30 to 30. parseWhole takes no sign, so no age can come out below 0.
    const bool numbers = parseWhole(text.substr(0, dots), ages.youngest) &&
                         (dots == std::string_view::npos ? (ages.oldest = ages.youngest, true)
                                                         : parseWhole(text.substr(dots + 2), ages.oldest));
    if (!numbers || ages.youngest > oldestAge || ages.oldest > oldestAge)
        throw OptionError("age", std::string(text), ageForms);
    if (ages.oldest < ages.youngest)
        throw OptionError("age", std::string(text), endsBeforeItStarts);
    options.age = ages;
}

void readToday(GeneratorOptions& options, std::string_view text)
{
    Date today;
    // Only a full date YYYY-MM-DD is taken here; a year alone is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !parseWhole(text.substr(0, 4), today.year) ||
        !parseWhole(text.substr(5, 2), today.month) || !parseWhole(text.substr(8, 2), today.day))
        throw OptionError("today", std::string(text), "expected a date YYYY-MM-DD");
    if (!exists(today))
        throw OptionError("today", std::string(text), doesNotExist(std::string(text)));
    // Only the lower bound of the reference days is checked here. checkToday tests both bounds
    // when the options are checked together.
    if (before(today, firstReferenceDay))
        throw OptionError("today", std::string(text), referenceDays);
    options.today = today;
}

void readCounty(GeneratorOptions& options, std::string_view text)
{
    // Any text of digits, with a sign or without, is treated as a code and never as a name. Other
    // text is looked up as a county's name or car plate letters. If neither matches,
    // countyNameNear may add a close name to the refusal.
    if (looksWhole(text)) {
        int code = 0;
        if (!parseWhole(text, code) || !isWritableCounty(code))
            throw OptionError("county", std::string(text), countyCodes);
        options.countyCode = code;
        return;
    }
    if (const std::optional<int> named = countyCodeNamed(text)) {
        options.countyCode = *named;
        return;
    }
    std::string refusal = "no such county";
    if (const std::optional<std::string> near = countyNameNear(text))
        refusal += "; did you mean " + *near + "?";
    throw OptionError("county", std::string(text), refusal + " (" + countyForms + ")");
}

void readRegistryNumber(GeneratorOptions& options, std::string_view text)
{
    int number = 0;
    // The number must lie from 1 to 999; a sign or any other character is refused.
    if (!parseWhole(text, number) || number < 1 || number > 999)
        throw OptionError("registry", std::string(text), registryNumbers);
    options.registryNumber = number;
}

void readOption(GeneratorOptions& options, std::string_view name, std::string_view text)
{
    using Reader = void (*)(GeneratorOptions&, std::string_view);
    // Names must match exactly, letter case included. An unknown name throws a plain
    // invalid_argument, not an OptionError, since there is no option to blame.
    static const std::pair<std::string_view, Reader> readers[] = {
        {"sex", readSex},       {"born", readBorn},     {"age", readAge},
        {"today", readToday},   {"county", readCounty}, {"registry", readRegistryNumber},
    };
    for (const auto& [readerName, reader] : readers) {
        if (name == readerName) {
            reader(options, text);
            return;
        }
    }
    throw std::invalid_argument("no generator option is named " + std::string(name));
}

std::uint64_t readCount(std::string_view text)
{
    std::uint64_t count = 0;
    // Any whole number 0 to the largest uint64_t is taken. A sign, a space or a value past that
    // largest number gives the refusal.
    if (!parseWhole(text, count))
        throw OptionError("n", std::string(text),
                          "expected a whole number of CNPs, 0 to " +
                              std::to_string(std::numeric_limits<std::uint64_t>::max()));
    return count;
}

std::uint32_t readSeed(std::string_view text)
{
    std::uint32_t seed = 0;
    // The seed must fit 32 bits unsigned; larger text is refused by from_chars and not cut short.
    if (!parseWhole(text, seed))
        throw OptionError("seed", std::string(text),
                          "expected a whole number 0 to " +
                              std::to_string(std::numeric_limits<std::uint32_t>::max()));
    return seed;
}

// Fields are checked in this order, so the first bad one is reported. A born and an age that are
// both set are refused only after each has passed its own check.
void checkOptions(const GeneratorOptions& options)
{
    if (options.today)
        checkToday(*options.today);
    if (options.born)
        checkBorn(*options.born);
    if (options.age)
        checkAge(*options.age);
    if (options.countyCode)
        checkCounty(*options.countyCode);
    if (options.registryNumber)
        checkRegistryNumber(*options.registryNumber);
    if (options.born && options.age)
        throw OptionError("age", ageText(*options.age), "born and age each set the birth dates: give one of them");
}

// The birth dates come first from born, given as they are. Next they come from age, counted back
// from today, or from the local date when today is not set. Otherwise they are the default years
// up to that day. Generator::State calls this once and stores the range, so a range worked out
// from the day stays fixed.
DateRange birthRange(const GeneratorOptions& options)
{
    checkOptions(options);
    if (options.born)
        return *options.born;
    const Date today = options.today.value_or(localToday());
    if (options.age) {
        const DateRange range = birthRangeOfAges(*options.age, today);
        // A range counted back from ages or the default years can reach past the encodable years,
        // and so it is tested here. A born range has been checked against those years already.
        if (!isWritable(range))
            throw OptionError("age", ageText(*options.age),
                              "on " + dateText(today) + " people of these ages were born " + rangeWords(range) +
                                  "; " + encodableYears);
        return range;
    }
    const DateRange range = defaultBirthRange(today);
    if (!isWritable(range))
        throw OptionError("today", dateText(today),
                          "the default birth dates, the " + std::to_string(defaultBirthYears) +
                              " years up to that day, are " + rangeWords(range) + "; " + encodableYears +
                              ": choose them with born or age");
    return range;
}

}  // namespace cnp
