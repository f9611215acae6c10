// The constraints of `cnp generate` and the generator that honours them.
// Every constraint is parsed and checked before the first CNP is made, so a
// bad one stops the command before it prints anything.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <cnp/randomsource.h>

#include "distinct.h"

namespace cli {

// A range of birth dates, both ends included, as days since 1970-01-01.
struct BirthRange {
    int firstDay = 0;
    int lastDay = 0;
};

// Ages in whole years, both ends included.
struct AgeRange {
    int youngest = 0;
    int oldest = 0;
};

// What the user fixed; everything left empty is drawn at random.
struct Constraints {
    std::optional<bool> male;
    std::optional<BirthRange> born;
    std::optional<AgeRange> age;
    // The reference day of --age and of the default birth range, as days
    // since 1970-01-01; empty: the local date when the command runs.
    std::optional<int> today;
    std::optional<int> county;
    std::optional<int> registryNumber;
    bool unique = false;
};

// Each parser returns an empty text when it accepts the value and stores it,
// or the message that says what is wrong with it, naming the option.
std::string parseSex(std::string_view text, Constraints& constraints);
// DATE (YYYY-MM-DD), a whole year (YYYY), or FROM..TO of those.
std::string parseBorn(std::string_view text, Constraints& constraints);
// An age A or a range A..B, in whole years.
std::string parseAge(std::string_view text, Constraints& constraints);
// A date YYYY-MM-DD.
std::string parseToday(std::string_view text, Constraints& constraints);
// A county name as in the table (any letter case) or its code.
std::string parseCounty(std::string_view text, Constraints& constraints);
std::string parseRegistryNumber(std::string_view text, Constraints& constraints);
std::string parseSeed(std::string_view text, std::uint32_t& seed);
std::string parseCount(std::string_view text, std::uint64_t& count);

// Once every option is parsed: fixes the birth range (--born as given,
// --age counted back from the reference day, or else the 100 years up to
// the reference day) and checks that --unique can give `count` CNPs.
// Returns an empty text, or the message that says what does not hold.
std::string settleConstraints(Constraints& constraints, std::uint64_t count);

// How many distinct CNPs settled constraints allow: days of the birth range
// times sexes times counties times registry numbers left free, the days
// from 8 May 2024 on counting one county (code 70) when none is fixed. The first
// digit follows from the sex and the century, the control digit from the
// rest, so no two of these share a CNP.
std::uint64_t possibleCNPs(const Constraints& constraints);

int daysFromCivil(int year, int month, int day);
void civilFromDays(int days, int& year, int& month, int& day);

// The last birth date of someone who is `years` old or older on `day`: the
// same month and day `years` years before, a 29 February falling on the
// 28th in a common year, since a person born on 29 February counts a year
// older only from 1 March in a common year.
int latestBirthForAge(int day, int years);

// The local date when the command runs, as days since 1970-01-01.
int localToday();

// Makes CNPs that honour settled constraints. Each field not fixed is drawn
// in this order: the birth date, uniform over the days of the range; the
// sex; a county uniform over the 48 codes of the table, which births from
// 8 May 2024 on replace by code 70; a registry number 1 to 999. With --unique a CNP made before is skipped, so the CNPs are
// those of the same seed without --unique, their repeats left out; when
// `count` is more than half of the possible CNPs, they are instead taken
// from a shuffle of them all, which does not slow down as the last ones
// are reached.
class Generator {
public:
    // `count` is how many CNPs will be asked for; it sizes what --unique keeps.
    // Throws std::length_error, saying how much memory --unique needs and
    // which limit leaves less, when its table would not fit.
    Generator(const Constraints& constraints, std::uint32_t seed, std::uint64_t count);

    // Writes the 13 digits of the next CNP to out[0..12].
    void next(char* out);

private:
    struct Person {
        int day;  // days since 1970-01-01
        bool male;
        int county;
        int registryNumber;
    };

    Person draw();
    Person drawUnseen();
    void drawChunk();
    Person takeFromShuffle();
    void takeAhead();
    int drawDay();
    bool drawMale();
    int drawCounty(int day);
    bool countyDrawnOn(int day) const;
    int drawRegistryNumber();
    std::uint64_t drawBelow(std::uint64_t bound);
    std::uint64_t numberOf(const Person& person) const;
    Person personNumbered(std::uint64_t number) const;

    Constraints constraints;
    BirthRange born;
    cnp::RandomSource random;
    enum class Mode { repeats, rejectRepeats, shuffle } mode = Mode::repeats;
    // Without the shuffle, --unique draws CNPs a chunk at a time and hands
    // the set their numbers at once (KeySet::insertAll says why).
    KeySet seen;
    static constexpr std::size_t chunk = 4096;
    std::vector<Person> drawn;
    std::vector<std::uint64_t> drawnNumbers;
    std::vector<std::uint8_t> drawnUnseen;
    std::size_t nextDrawn = 0;
    // CNPs still to be handed out: no chunk draws more, so the set never
    // holds more keys than it was sized for.
    std::uint64_t left = 0;
    // The shuffle is handed the offsets of 16 steps at once
    // (NumberShuffle::takeAll says why).
    NumberShuffle shuffle;
    static constexpr std::size_t ahead = 16;
    std::array<std::uint64_t, ahead> offsets{};
    std::array<std::uint64_t, ahead> shuffled{};
    std::size_t shuffledCount = 0;
    std::size_t nextShuffled = 0;
};

}  // namespace cli
