#include "reasons.h"

#include <array>

namespace cli {
namespace {

// Messages are in English; the Romanian month names of the decoded fields
// would read oddly inside an English sentence.
constexpr std::array<const char*, 13> englishMonthNames{{
    "", "January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December",
}};

std::string missingDate(const cnp::Check& check)
{
    return std::to_string(check.day) + " " + englishMonthNames[check.month] + " " +
           std::to_string(check.year) + " does not exist";
}

}  // namespace

std::string reasonFor(const cnp::Check& check)
{
    switch (check.fault) {
    case cnp::Fault::none:
        return {};
    case cnp::Fault::length:
        return "expected 13 characters, got " + std::to_string(check.length);
    case cnp::Fault::nonDigit:
        return "character " + std::to_string(check.position + 1) + " is not a digit";
    case cnp::Fault::firstDigitZero:
        return "first digit is 0";
    case cnp::Fault::month:
        return "month " + std::to_string(check.month) + " does not exist";
    case cnp::Fault::day:
        return missingDate(check);
    case cnp::Fault::controlDigit:
        return "control digit is " + std::to_string(check.controlDigit) + ", expected " +
               std::to_string(check.expectedControlDigit);
    }
    return {};
}

}  // namespace cli
