#include <cnp/generator.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

#include <cnp/tables.h>

#include "compose.h"
#include "distinct.h"
#include "draws.h"
#include "option_texts.h"
#include "randomsource.h"
#include "rules.h"
#include "usable_memory.h"

namespace cnp {
namespace {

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
    if (options.unique && kind.fault != Fault::none)
        throw std::invalid_argument("unique CNPs are valid ones: a fault cannot be asked with unique");
    if (kind.fault == Fault::firstDigitZero && options.sex)
        throw std::invalid_argument("first digit 0 carries no sex: a sex cannot be asked with it");
    if (kind.fault == Fault::firstDigitZero && kind.foreign)
        throw std::invalid_argument("a foreign resident's CNP starts with 7 or 8, not 0");
    if (options.unique && kind.foreign && spansACentury(range))
        throw std::invalid_argument("foreign residents' CNPs carry no century: unique CNPs need birth dates "
                                    "less than 100 years apart, not " +
                                    dateText(range.first) + " to " + dateText(range.last));
}

// A request that needs less memory is made without reading the limits of
// the process: reading them takes longer than making such a request, and a
// process that has not this much left fails on anything it does.
constexpr long double uncheckedBytes = 1024 * 1024;

// "1 distinct CNP", "999 distinct CNPs".
std::string distinctCNPs(std::uint64_t count)
{
    return std::to_string(count) + " distinct CNP" + (count == 1 ? "" : "s");
}

}  // namespace

std::uint64_t possibleCNPs(const GeneratorOptions& options)
{
    return Space(options, birthRange(options)).size();
}

struct Generator::State {
    State(const GeneratorOptions& options, const CNPKind& kind, std::uint32_t seed, std::uint32_t stream);

    void reserve(std::uint64_t count, std::uint64_t bytesPerCNP);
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
    bool marksAreSmaller(std::uint64_t keys) const;
    void makeRoom(std::uint64_t keys);
    void growSeen(std::uint64_t keys);
    void markMade();
    std::uint64_t shuffleBytes(bool marking) const;
    void startShuffle();
    Person takeFromShuffle();
    void takeAhead();
    std::uint64_t drawBelow(std::uint64_t bound);

    GeneratorOptions options;
    CNPKind kind;
    DateRange range;
    int firstDay;
    int lastDay;
    Space space;
    RandomSource random;
    std::uint64_t made = 0;

    // With unique: repeats are left out of the draws until `half` of the
    // `possible` CNPs are made, and the others are shuffled then.
    std::uint64_t possible = 0;
    std::uint64_t half = 0;
    // Leaving repeats out draws CNPs a chunk at a time and hands the set
    // their numbers at once (KeySet::insertAll says why). The set holds the
    // numbers of the CNPs made and of those of the chunk still to come
    // (`committed`). A chunk draws no more CNPs than the set holds and than
    // are still to be made before the half: a full table would be probed
    // for ever, and at the half the draws stop where its last CNP was
    // drawn, however the CNPs were asked for. Where a mark for each
    // possible CNP takes less memory than the set, the marks replace it;
    // the CNPs are the same.
    KeySet<> seen;
    NumberMarks madeMarks;
    std::uint64_t committed = 0;
    static constexpr std::size_t chunk = 4096;
    std::vector<Person> drawn;
    std::vector<std::uint64_t> drawnNumbers;
    std::vector<std::uint8_t> drawnUnseen;
    std::size_t nextDrawn = 0;
    // The shuffle is handed the offsets of 16 steps at once
    // (NumberShuffle::takeAll says why).
    bool shuffling = false;
    NumberShuffle<> shuffle;
    static constexpr std::size_t ahead = 16;
    std::array<std::uint64_t, ahead> offsets{};
    std::array<std::uint64_t, ahead> shuffled{};
    std::size_t shuffledCount = 0;
    std::size_t nextShuffled = 0;
};

Generator::State::State(const GeneratorOptions& given, const CNPKind& givenKind, std::uint32_t seed,
                        std::uint32_t stream)
    : options(given),
      kind(givenKind),
      range(cnp::birthRange(given)),
      firstDay(daysSince1970(range.first)),
      lastDay(daysSince1970(range.last)),
      space(given, range),
      random(seed, stream)
{
    requireKind(options, kind, range);
    // The reference day is settled once: the same generator draws from the
    // same range past midnight.
    options.born = range;
    options.age.reset();
    if (options.unique) {
        possible = space.size();
        half = possible / 2;
    }
}

void Generator::State::reserve(std::uint64_t count, std::uint64_t bytesPerCNP)
{
    long double bytes = static_cast<long double>(count) * static_cast<long double>(bytesPerCNP);
    std::uint64_t keys = 0;
    if (options.unique) {
        const std::uint64_t left = possible - made;
        if (count > left) {
            const std::string allowed = "these options allow " + distinctCNPs(possible);
            const std::string asked = "fewer than the " + std::to_string(count) + " asked for";
            throw OptionError("unique", "",
                              made == 0   ? allowed + ", " + asked
                              : left == 0 ? allowed + ", and all of them are made"
                                          : allowed + ", and " + std::to_string(made) + " of them are made: " +
                                                std::to_string(left) + " left, " + asked);
        }
        if (!shuffling) {
            keys = std::min(made + count, half);
            const bool marking = !madeMarks.empty() || marksAreSmaller(keys);
            if (marking && madeMarks.empty())
                bytes += static_cast<long double>(NumberMarks::bytesFor(possible));
            else if (!marking && keys > seen.capacity())
                bytes += static_cast<long double>(KeySet<>::bytesFor(keys));
            if (made + count > half)
                bytes += static_cast<long double>(shuffleBytes(marking));
        }
    }
    if (bytes >= uncheckedBytes) {
        const std::string shortfall = memoryShortfall(bytes);
        if (!shortfall.empty())
            throw OptionError("n", std::to_string(count), "not enough memory for that many CNPs: " + shortfall);
    }
    if (keys > 0)
        makeRoom(keys);
}

void Generator::State::next(char* out)
{
    if (kind.fault == Fault::length)
        throw std::logic_error("CNPs of the wrong length do not fit in 13 characters");
    write(out, nextPerson());
}

std::string Generator::State::next()
{
    return text(nextPerson());
}

std::string Generator::State::next(const Choice& choice)
{
    checkChoice(choice);
    if (options.unique)
        throw std::logic_error("a unique generator makes its CNPs from its options alone");
    return text(draw(choice));
}

Person Generator::State::nextPerson()
{
    if (!options.unique) {
        ++made;
        return draw();
    }
    if (made == possible)
        throw std::length_error("unique: every one of the " + distinctCNPs(possible) +
                                " of these options is made");
    const Person person = made < half ? drawUnseen() : takeFromShuffle();
    ++made;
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
    if (madeMarks.empty() && seen.capacity() == committed)
        makeRoom(std::min(half, std::max(2 * committed, committed + chunk)));
    const std::uint64_t room = madeMarks.empty() ? seen.capacity() - committed : chunk;
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>({chunk, half - committed, room}));
    drawn.resize(size);
    drawnNumbers.resize(size);
    drawnUnseen.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        drawn[i] = draw();
        drawnNumbers[i] = space.numberOf(drawn[i]);
    }
    if (madeMarks.empty()) {
        seen.insertAll(drawnNumbers.data(), size, drawnUnseen.data());
    } else {
        for (std::size_t i = 0; i < size; ++i)
            drawnUnseen[i] = madeMarks.mark(drawnNumbers[i]);
    }
    committed += static_cast<std::uint64_t>(std::count(drawnUnseen.begin(), drawnUnseen.end(), 1));
    nextDrawn = 0;
}

// Whether a mark for each possible CNP takes no more memory than a set
// for that many keys.
bool Generator::State::marksAreSmaller(std::uint64_t keys) const
{
    return NumberMarks::bytesFor(possible) <= KeySet<>::bytesFor(keys);
}

// Room for that many numbers of CNPs made: the marks once they take less
// memory than a set, else a larger set.
void Generator::State::makeRoom(std::uint64_t keys)
{
    if (!madeMarks.empty())
        return;
    if (marksAreSmaller(keys))
        markMade();
    else if (keys > seen.capacity())
        growSeen(keys);
}

// A table for that many keys, holding those of the one it replaces.
void Generator::State::growSeen(std::uint64_t keys)
{
    KeySet<> larger(keys);
    seen.forEachKey([&larger](std::uint64_t key) { larger.insert(key); });
    seen = std::move(larger);
}

// The marks in place of the set, holding its keys, those of CNPs drawn
// and still to come included; the set is let go.
void Generator::State::markMade()
{
    madeMarks = NumberMarks(possible);
    seen.forEachKey([this](std::uint64_t key) { madeMarks.mark(key); });
    seen = KeySet<>();
}

// The shuffle of the CNPs not made at the half, and the marks of those made
// that its making reads, unless the CNPs are marked already.
std::uint64_t Generator::State::shuffleBytes(bool marking) const
{
    return NumberShuffle<>::bytesFor(possible - half) + (marking ? 0 : NumberMarks::bytesFor(possible));
}

// At the half: the numbers of the CNPs not made, in number order, become
// the shuffle's; the set and the marks are let go.
void Generator::State::startShuffle()
{
    if (madeMarks.empty())
        markMade();
    drawn = {};
    drawnNumbers = {};
    drawnUnseen = {};
    shuffle = NumberShuffle<>(possible - half);
    std::uint64_t position = 0;
    for (std::uint64_t number = 0; number < possible; ++number) {
        if (!madeMarks.marked(number))
            shuffle.put(position++, number);
    }
    madeMarks = NumberMarks();
    shuffling = true;
}

// Every possible CNP equally likely among those not taken yet.
Person Generator::State::takeFromShuffle()
{
    if (!shuffling)
        startShuffle();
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

Generator::Generator() : Generator(GeneratorOptions{}) {}

Generator::Generator(std::uint32_t seed) : Generator(GeneratorOptions{}, seed) {}

Generator::Generator(const GeneratorOptions& options) : Generator(options, seedFromClockAndProcess()) {}

Generator::Generator(const GeneratorOptions& options, std::uint32_t seed)
    : Generator(options, CNPKind{}, seed)
{
}

Generator::Generator(const GeneratorOptions& options, const CNPKind& kind, std::uint32_t seed)
    : Generator(options, kind, seed, 0)
{
}

Generator::Generator(const GeneratorOptions& options, const CNPKind& kind, std::uint32_t seed,
                     std::uint32_t stream)
    : state(std::make_unique<State>(options, kind, seed, stream))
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

void Generator::reserve(std::uint64_t count, std::uint64_t bytesPerCNP)
{
    state->reserve(count, bytesPerCNP);
}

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

std::uint64_t Generator::made() const
{
    return state->made;
}

}  // namespace cnp
