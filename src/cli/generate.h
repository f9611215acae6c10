// The options of `cnp generate`, parsed from their text into the library's
// generator options. Every option is parsed and checked before the first
// CNP is made, so a bad one stops the command before it prints anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <cnp/generator.h>
#include <cnp/randomsource.h>

namespace cli {

using Constraints = cnp::GeneratorOptions;

// Each parser returns an empty text when it accepts the value and stores it,
// or the message that says what is wrong with it, naming the option.
// m or f, in any letter case, or male, female, masculin, feminin.
std::string parseSex(std::string_view text, Constraints& constraints);
// DATE (YYYY-MM-DD), a whole year (YYYY), or FROM..TO of those.
std::string parseBorn(std::string_view text, Constraints& constraints);
// An age A or a range A..B, in whole years.
std::string parseAge(std::string_view text, Constraints& constraints);
// A date YYYY-MM-DD.
std::string parseToday(std::string_view text, Constraints& constraints);
// A county name as in the table (any letter case), its abbreviation, a
// sector of Bucharest, its code, or 70. B, Bucharest's plate, is
// Bucuresti (40), as the name is.
std::string parseCounty(std::string_view text, Constraints& constraints);
// The rule the CNPs break: control, date, month, length, non-digit or
// first-digit, or the fault's name as cnp::faultName writes it, in any
// letter case.
std::string parseInvalid(std::string_view text, cnp::CNPKind& kind);
std::string parseRegistryNumber(std::string_view text, Constraints& constraints);
std::string parseSeed(std::string_view text, std::uint32_t& seed);
std::string parseCount(std::string_view text, std::uint64_t& count);

// Once every option is parsed: fixes the birth range (--born as given,
// --age counted back from the reference day, or else the 100 years up to
// the reference day) and, with --unique, checks that the options allow
// `count` distinct CNPs and asks the generator for that many.
// Returns an empty text, or the message that says what does not hold.
std::string settleConstraints(Constraints& constraints, std::uint64_t count);

}  // namespace cli
