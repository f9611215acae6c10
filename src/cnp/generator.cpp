#include <cnp/generator.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

#include <cnp/randomsource.h>
#include <cnp/tables.h>

#include "compose.h"
#include "distinct.h"
#include "draws.h"
#include "rules.h"
#include "usable_memory.h"

namespace cnp {
namespace {

// YYYY-MM-DD, as a user writes the date back.
std::string dateText(const Date& date)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string rangeText(const DateRange& range)
{
    return dateText(range.first) + " to " + dateText(range.last);
}

std::string ageText(const AgeRange& ages)
{
    const std::string youngest = std::to_string(ages.youngest);
    return ages.oldest == ages.youngest ? youngest : youngest + ".." + std::to_string(ages.oldest);
}

const char* const writableYears = "a CNP carries birth years 1800 to 2099";

// Counties numbered 0 to 47 in table order, by code; -1 for other codes.
const std::array<int, 100>& countyPositions()
{
    static const std::array<int, 100> positions = [] {
        std::array<int, 100> byCode{};
        byCode.fill(-1);
        for (std::size_t i = 0; i < countyTable.size(); ++i)
            byCode[static_cast<std::size_t>(countyTable[i].code)] = static_cast<int>(i);
        return byCode;
    }();
    return positions;
}

// The generator's own check of a county: the table's codes and 70.
bool isWritableCounty(int code)
{
    return code == registrySystemCounty || inCountyTable(code);
}

const char* const writableCounties = " is neither in the county table (1 to 46, 51, 52) nor 70";

void requireWritable(const Choice& choice)
{
    if (const auto& date = choice.birthDate) {
        if (date->year < firstBirthYear || date->year > lastBirthYear)
            throw std::invalid_argument("birth date " + dateText(*date) + ": " + writableYears);
        if (!isWritable(DateRange{*date, *date}))
            throw std::invalid_argument("birth date " + dateText(*date) + " does not exist");
    }
    if (choice.countyCode && !isWritableCounty(*choice.countyCode))
        throw std::invalid_argument("county code " + std::to_string(*choice.countyCode) + writableCounties);
    if (choice.registryNumber && (*choice.registryNumber < 1 || *choice.registryNumber > 999))
        throw std::invalid_argument("registry number " + std::to_string(*choice.registryNumber) +
                                    " is outside 1 to 999");
}

constexpr std::uint64_t registryNumbers = 999;

std::uint64_t choices(bool fixed, std::uint64_t free)
{
    return fixed ? 1 : free;
}

// 2024-05-08, as days since 1970-01-01 (the tests check it against
// daysSince1970): 19723 days to 2024-01-01, then 128 more.
constexpr int registrySystemStartDay = 19851;

struct Person {
    int day;  // days since 1970-01-01
    bool male;
    int county;
    int registryNumber;
};

// The possible CNPs of a birth range and the fields the options fix: the
// days before 8 May 2024, whose CNPs take any of the 48 counties unless a
// county is fixed, and the days from then on, whose CNPs carry code 70
// unless a county is fixed. They are numbered 0 to size() - 1 by birth date
// first; within a day the registry number varies fastest, then the county
// (on days that draw it), then the sex. Fixed fields take no place in the
// number.
class Space {
public:
    Space() = default;
    Space(const GeneratorOptions& options, const DateRange& range)
        : firstDay(daysSince1970(range.first)),
          sex(options.sex),
          county(options.countyCode),
          registryNumber(options.registryNumber)
    {
        const int lastDay = daysSince1970(range.last);
        const int start = std::clamp(registrySystemStartDay, firstDay, lastDay + 1);
        daysBefore = static_cast<std::uint64_t>(start - firstDay);
        daysFrom = static_cast<std::uint64_t>(lastDay + 1 - start);
        perDayFrom = choices(sex.has_value(), 2) * choices(registryNumber.has_value(), registryNumbers);
        perDayBefore = perDayFrom * choices(county.has_value(), countyTable.size());
    }

    std::uint64_t size() const { return daysBefore * perDayBefore + daysFrom * perDayFrom; }

    bool countyDrawnOn(int day) const { return !county && day < registrySystemStartDay; }

    std::uint64_t numberOf(const Person& person) const
    {
        const auto day = static_cast<std::uint64_t>(person.day - firstDay);
        const std::uint64_t before = std::min(day, daysBefore);
        std::uint64_t number = 0;
        if (!sex)
            number = person.male ? 0 : 1;
        if (countyDrawnOn(person.day))
            number = number * countyTable.size() +
                     static_cast<std::uint64_t>(countyPositions()[static_cast<std::size_t>(person.county)]);
        if (!registryNumber)
            number = number * registryNumbers + static_cast<std::uint64_t>(person.registryNumber - 1);
        return before * perDayBefore + (day - before) * perDayFrom + number;
    }

    Person personNumbered(std::uint64_t number) const
    {
        Person person{};
        const std::uint64_t numberedBefore = daysBefore * perDayBefore;
        if (number < numberedBefore) {
            person.day = firstDay + static_cast<int>(number / perDayBefore);
            number %= perDayBefore;
        } else {
            number -= numberedBefore;
            person.day = firstDay + static_cast<int>(daysBefore + number / perDayFrom);
            number %= perDayFrom;
        }
        person.registryNumber = registryNumber.value_or(0);
        if (!registryNumber) {
            person.registryNumber = static_cast<int>(number % registryNumbers) + 1;
            number /= registryNumbers;
        }
        person.county = county.value_or(registrySystemCounty);
        if (countyDrawnOn(person.day)) {
            person.county = countyTable[number % countyTable.size()].code;
            number /= countyTable.size();
        }
        person.male = sex ? *sex == Sex::male : number == 0;
        return person;
    }

private:
    int firstDay = 0;
    std::optional<Sex> sex;
    std::optional<int> county;
    std::optional<int> registryNumber;
    std::uint64_t daysBefore = 0;
    std::uint64_t daysFrom = 0;
    std::uint64_t perDayBefore = 0;
    std::uint64_t perDayFrom = 0;
};

void requireOptions(const GeneratorOptions& options)
{
    requireWritable(Choice{options.sex, std::nullopt, options.countyCode, options.registryNumber});
    if (options.unique && options.windowDraws)
        throw std::invalid_argument("unique CNPs are drawn over a birth range, not as the window draws");
}

// Two birth dates 100 years apart give a foreign resident the same CNP,
// since the first digit carries no century.
bool spansACentury(const DateRange& range)
{
    const int years = range.last.year - range.first.year;
    if (years != 100)
        return years > 100;
    return range.last.month != range.first.month ? range.last.month > range.first.month
                                                 : range.last.day >= range.first.day;
}

void requireKind(const GeneratorOptions& options, const CNPKind& kind, const DateRange& range)
{
    const bool plain = !kind.foreign && kind.fault == Fault::none;
    if (options.windowDraws && !plain)
        throw std::invalid_argument("the window draws valid CNPs of residents only");
    if (options.unique && kind.fault != Fault::none)
        throw std::invalid_argument("unique CNPs are valid ones: a fault cannot be asked with unique");
    if (kind.fault == Fault::firstDigitZero && options.sex)
        throw std::invalid_argument("first digit 0 carries no sex: a sex cannot be asked with it");
    if (kind.fault == Fault::firstDigitZero && kind.foreign)
        throw std::invalid_argument("a foreign resident's CNP starts with 7 or 8, not 0");
    if (options.unique && kind.foreign && spansACentury(range))
        throw std::invalid_argument("foreign residents' CNPs carry no century: unique CNPs need birth dates "
                                    "less than 100 years apart, not " + rangeText(range));
}

}  // namespace

DateRange birthRange(const GeneratorOptions& options)
{
    if (options.windowDraws)
        return {{firstBirthYear, 1, 1}, {lastRandomBirthYear, 12, 31}};
    if (options.born && options.age)
        throw std::invalid_argument("birth dates " + rangeText(*options.born) + " and ages " +
                                    ageText(*options.age) + ": each sets the birth dates; give one of them");
    if (options.born) {
        if (!isWritable(*options.born))
            throw std::invalid_argument("birth dates " + rangeText(*options.born) +
                                        ": not a range of existing dates 1800 to 2099");
        return *options.born;
    }
    const Date today = options.today.value_or(localToday());
    if (options.age) {
        const DateRange range = birthRangeOfAges(*options.age, today);
        if (!isWritable(range))
            throw std::invalid_argument("ages " + ageText(*options.age) + " on " + dateText(today) +
                                        ": born " + rangeText(range) + "; " + writableYears);
        return range;
    }
    const DateRange range = defaultBirthRange(today);
    if (!isWritable(range))
        throw std::invalid_argument("the " + std::to_string(defaultBirthYears) + " years up to " +
                                    dateText(today) + ", " + rangeText(range) + ": " + writableYears);
    return range;
}

std::uint64_t possibleCNPs(const GeneratorOptions& options)
{
    return Space(options, birthRange(options)).size();
}

struct Generator::State {
    State(const GeneratorOptions& options, const CNPKind& kind, std::uint32_t seed);

    void next(char* out);
    std::string next();
    std::string next(const Choice& choice);

    Person nextPerson();
    void write(char* out, const Person& person);
    std::string text(const Person& person);
    int firstDigit(const Person& person, int year) const;
    int missingDay(const Date& date);
    int missingMonth();

    Person draw(const Choice& choice = {});
    Person drawUnseen();
    void drawChunk();
    Person takeFromShuffle();
    void takeAhead();
    std::uint64_t drawBelow(std::uint64_t bound);
    std::string windowCNP(const Choice& choice);

    GeneratorOptions options;
    CNPKind kind;
    DateRange range;
    int firstDay;
    int lastDay;
    Space space;
    RandomSource random;
    enum class Mode { repeats, rejectRepeats, shuffle, window } mode = Mode::repeats;
    // CNPs a unique generator has still to make.
    std::uint64_t left = 0;
    // Dropping repeats draws CNPs a chunk at a time and hands the set their
    // numbers at once (KeySet::insertAll says why). A chunk draws no more
    // CNPs than are still to be made, so the set never holds more keys than
    // it was sized for: a full table would be probed for ever.
    KeySet<> seen;
    static constexpr std::size_t chunk = 4096;
    std::vector<Person> drawn;
    std::vector<std::uint64_t> drawnNumbers;
    std::vector<std::uint8_t> drawnUnseen;
    std::size_t nextDrawn = 0;
    // The shuffle is handed the offsets of 16 steps at once
    // (NumberShuffle::takeAll says why).
    NumberShuffle<> shuffle;
    static constexpr std::size_t ahead = 16;
    std::array<std::uint64_t, ahead> offsets{};
    std::array<std::uint64_t, ahead> shuffled{};
    std::size_t shuffledCount = 0;
    std::size_t nextShuffled = 0;
};

Generator::State::State(const GeneratorOptions& given, const CNPKind& givenKind, std::uint32_t seed)
    : options(given),
      kind(givenKind),
      range(cnp::birthRange(given)),
      firstDay(daysSince1970(range.first)),
      lastDay(daysSince1970(range.last)),
      space(given, range),
      random(seed)
{
    requireOptions(options);
    requireKind(options, kind, range);
    if (options.windowDraws) {
        mode = Mode::window;
        return;
    }
    // The reference day is settled once: the same generator draws from the
    // same range past midnight.
    options.born = range;
    options.age.reset();
    if (!options.unique)
        return;
    const std::uint64_t possible = space.size();
    if (options.uniqueCount > possible)
        throw std::invalid_argument("unique: the options allow " + std::to_string(possible) +
                                    " distinct CNP" + (possible == 1 ? "" : "s") + ", fewer than " +
                                    std::to_string(options.uniqueCount));
    left = options.uniqueCount;
    if (options.uniqueCount <= possible / 2) {
        requireMemory(KeySet<>::bytesFor(options.uniqueCount));
        seen = KeySet<>(options.uniqueCount);
        mode = Mode::rejectRepeats;
    } else {
        requireMemory(NumberShuffle<>::bytesFor(possible));
        shuffle = NumberShuffle<>(possible);
        mode = Mode::shuffle;
    }
}

void Generator::State::next(char* out)
{
    if (mode == Mode::window) {
        const std::string text = windowCNP({});
        std::copy(text.begin(), text.end(), out);
        return;
    }
    if (kind.fault == Fault::length)
        throw std::logic_error("CNPs of the wrong length do not fit in 13 characters");
    write(out, nextPerson());
}

std::string Generator::State::next()
{
    if (mode == Mode::window)
        return windowCNP({});
    return text(nextPerson());
}

std::string Generator::State::next(const Choice& choice)
{
    requireWritable(choice);
    if (options.unique)
        throw std::logic_error("a unique generator makes its CNPs from its options alone");
    if (mode == Mode::window)
        return windowCNP(choice);
    return text(draw(choice));
}

Person Generator::State::nextPerson()
{
    if (options.unique) {
        if (left == 0)
            throw std::length_error("unique: all " + std::to_string(options.uniqueCount) +
                                    " CNPs asked for are made");
    }
    const Person person = mode == Mode::shuffle         ? takeFromShuffle()
                          : mode == Mode::rejectRepeats ? drawUnseen()
                                                        : draw();
    left -= options.unique;
    return person;
}

// The 13 characters of a person's CNP with the kind's fault, its draws
// taken after the person's. A wrong length is text()'s.
void Generator::State::write(char* out, const Person& person)
{
    Date date = dateOfDay(person.day);
    if (kind.fault == Fault::day)
        date.day = missingDay(date);
    else if (kind.fault == Fault::month)
        date.month = missingMonth();
    composeCNP(out, firstDigit(person, date.year), date.year, date.month, date.day, person.county,
               person.registryNumber);
    if (kind.fault == Fault::controlDigit) {
        const int expected = out[controlField.position] - '0';
        out[controlField.position] = static_cast<char>('0' + (expected + random.inRange(1, 9)) % 10);
    } else if (kind.fault == Fault::nonDigit) {
        const int position = random.inRange(0, static_cast<int>(length) - 1);
        out[position] = static_cast<char>('A' + random.inRange(0, 25));
    }
}

// A CNP cut short loses its control digit; one too long has a digit more
// at its end, as a key pressed twice leaves it.
std::string Generator::State::text(const Person& person)
{
    std::string text(length, '0');
    write(text.data(), person);
    if (kind.fault == Fault::length) {
        if (random.inRange(0, 1) == 0)
            text.pop_back();
        else
            text += static_cast<char>('0' + random.inRange(0, 9));
    }
    return text;
}

int Generator::State::firstDigit(const Person& person, int year) const
{
    if (kind.fault == Fault::firstDigitZero)
        return 0;
    if (kind.foreign)
        return person.male ? 7 : 8;
    return firstDigitFor(person.male ? Sex::male : Sex::female, year);
}

// A day past the end of the month: drawn up to 31, or 32 after a month of
// 31 days. A foreign CNP's day must exist in neither the 1900s nor the
// 2000s of its two digits; the 2000s have every day the 1900s have.
int Generator::State::missingDay(const Date& date)
{
    const int days = kind.foreign ? monthLength(date.month, 2000 + date.year % 100)
                                  : monthLength(date.month, date.year);
    return days < 31 ? random.inRange(days + 1, 31) : 32;
}

// Month 00, or 13 to 99.
int Generator::State::missingMonth()
{
    const int drawn = random.inRange(0, 87);
    return drawn == 0 ? 0 : 12 + drawn;
}

// One draw per field not fixed, in this order: day, sex, county, registry
// number. The county is drawn for every birth date, so that a seed gives
// the CNPs it gave before the rule of code 70 for earlier births.
Person Generator::State::draw(const Choice& choice)
{
    Person person{};
    if (choice.birthDate)
        person.day = daysSince1970(*choice.birthDate);
    else
        person.day = firstDay == lastDay ? firstDay : random.inRange(firstDay, lastDay);
    const std::optional<Sex> sex = choice.sex ? choice.sex : options.sex;
    person.male = sex ? *sex == Sex::male : random.inRange(0, 1) == 0;
    if (const std::optional<int> county = choice.countyCode ? choice.countyCode : options.countyCode) {
        person.county = *county;
    } else {
        const int drawnCounty = drawCountyCode([this](int low, int high) { return random.inRange(low, high); });
        person.county = person.day >= registrySystemStartDay ? registrySystemCounty : drawnCounty;
    }
    const std::optional<int> number = choice.registryNumber ? choice.registryNumber : options.registryNumber;
    person.registryNumber = number ? *number : random.inRange(1, static_cast<int>(registryNumbers));
    return person;
}

// Takes the drawn CNPs in their order and skips those made before, so the
// CNPs are those of the same seed without unique, repeats left out. While
// at most half of the possible CNPs are taken, fewer than two draws are
// expected per CNP.
Person Generator::State::drawUnseen()
{
    for (;;) {
        if (nextDrawn == drawn.size())
            drawChunk();
        const std::size_t i = nextDrawn++;
        if (drawnUnseen[i])
            return drawn[i];
    }
}

void Generator::State::drawChunk()
{
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, left));
    drawn.resize(size);
    drawnNumbers.resize(size);
    drawnUnseen.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        drawn[i] = draw();
        drawnNumbers[i] = space.numberOf(drawn[i]);
    }
    seen.insertAll(drawnNumbers.data(), size, drawnUnseen.data());
    nextDrawn = 0;
}

// Every possible CNP equally likely among those not taken yet.
Person Generator::State::takeFromShuffle()
{
    if (nextShuffled == shuffledCount)
        takeAhead();
    return space.personNumbered(shuffled[nextShuffled++]);
}

void Generator::State::takeAhead()
{
    shuffledCount = static_cast<std::size_t>(std::min<std::uint64_t>(ahead, shuffle.left()));
    for (std::size_t i = 0; i < shuffledCount; ++i)
        offsets[i] = drawBelow(shuffle.left() - i);
    shuffle.takeAll(offsets.data(), shuffledCount, shuffled.data());
    nextShuffled = 0;
}

// A number from 0 to bound - 1. One draw gives at most 31 bits; a larger
// bound takes two, whose 62 bits make the bias of the remainder negligible
// for the fewer than 2^34 possible CNPs.
std::uint64_t Generator::State::drawBelow(std::uint64_t bound)
{
    constexpr auto oneDraw = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (bound <= oneDraw)
        return static_cast<std::uint64_t>(random.inRange(0, static_cast<int>(bound - 1)));
    const auto high = static_cast<std::uint64_t>(random.inRange(0, std::numeric_limits<int>::max() - 1));
    const auto low = static_cast<std::uint64_t>(random.inRange(0, std::numeric_limits<int>::max() - 1));
    return ((high << 31) | low) % bound;
}

// The window's draws; a chosen field, or one the options fix, takes no draw.
std::string Generator::State::windowCNP(const Choice& given)
{
    Choice choice = given;
    if (!choice.sex)
        choice.sex = options.sex;
    if (!choice.countyCode)
        choice.countyCode = options.countyCode;
    if (!choice.registryNumber)
        choice.registryNumber = options.registryNumber;
    return drawWindowCNP([this](int low, int high) { return random.inRange(low, high); }, choice);
}

Generator::Generator() : Generator(GeneratorOptions{}) {}

Generator::Generator(std::uint32_t seed) : Generator(GeneratorOptions{}, seed) {}

Generator::Generator(const GeneratorOptions& options) : Generator(options, seedFromClockAndProcess()) {}

Generator::Generator(const GeneratorOptions& options, std::uint32_t seed)
    : Generator(options, CNPKind{}, seed)
{
}

Generator::Generator(const GeneratorOptions& options, const CNPKind& kind, std::uint32_t seed)
    : state(std::make_unique<State>(options, kind, seed))
{
}

Generator::Generator(const Generator& other) : state(std::make_unique<State>(*other.state)) {}

Generator::Generator(Generator&& other) noexcept = default;

Generator& Generator::operator=(const Generator& other)
{
    if (this != &other)
        state = std::make_unique<State>(*other.state);
    return *this;
}

Generator& Generator::operator=(Generator&& other) noexcept = default;

Generator::~Generator() = default;

std::string Generator::next()
{
    return state->next();
}

void Generator::next(char* out)
{
    state->next(out);
}

std::string Generator::next(const Choice& choice)
{
    return state->next(choice);
}

DateRange Generator::birthRange() const
{
    return state->range;
}

}  // namespace cnp
