// The constraints of `cnp generate` and the generator that honours them.
// Every constraint is parsed and checked before the first CNP is made, so a
// bad one stops the command before it prints anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "randomsource.h"

namespace cli {

// A range of birth dates, both ends included, as days since 1970-01-01.
struct BirthRange {
    int firstDay = 0;
    int lastDay = 0;
};

// What the user fixed; everything left empty is drawn at random.
struct Constraints {
    std::optional<bool> male;
    std::optional<BirthRange> born;
    std::optional<int> county;
    std::optional<int> registryNumber;
};

// Each parser returns an empty text when it accepts the value and stores it,
// or the message that says what is wrong with it, naming the option.
std::string parseSex(std::string_view text, Constraints& constraints);
// DATE (YYYY-MM-DD), a whole year (YYYY), or FROM..TO of those.
std::string parseBorn(std::string_view text, Constraints& constraints);
// A county name as in the table (any letter case) or its code.
std::string parseCounty(std::string_view text, Constraints& constraints);
std::string parseRegistryNumber(std::string_view text, Constraints& constraints);
std::string parseSeed(std::string_view text, std::uint32_t& seed);
std::string parseCount(std::string_view text, std::uint64_t& count);

int daysFromCivil(int year, int month, int day);
void civilFromDays(int days, int& year, int& month, int& day);

// Makes CNPs that honour the constraints and draws every other field as the
// window's random mode does, in its order: a birth year 1800 to 2012, the
// sex, a month, a day of that month, a county uniform over the 48 codes of
// the table and a registry number 1 to 999. Without constraints a seed gives
// the same CNPs as the window's generator after srandom() with that seed.
class Generator {
public:
    Generator(const Constraints& constraints, std::uint32_t seed);

    // Writes the 13 digits of the next CNP to out[0..12].
    void next(char* out);

private:
    void drawPerson(int& sexDigit, int& year, int& month, int& day);
    int drawSexDigit(int year);
    int drawCounty();

    Constraints constraints;
    cnp::RandomSource random;
};

}  // namespace cli
