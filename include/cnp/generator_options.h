// The generator's options read from the texts people type, the same on
// every program and binding that passes them on: `cnp generate`, the
// database functions, the Python module. Each call reads one option, or
// throws cnp::OptionError naming the option, the text as given and what is
// wrong with it; the options read are checked together when a Generator
// is made (cnp::checkOptions).
//
//     cnp::GeneratorOptions options;
//     cnp::readBorn(options, "1990..1999");      // 1990-01-01 to 1999-12-31
//     cnp::readCounty(options, "cluj");          // 12
//     cnp::readAge(options, "65..18")            -> OptionError: age 65..18:
//                                                   the range ends before it starts
#pragma once

#include <cstdint>
#include <string_view>

#include <cnp/export.h>
#include <cnp/generator.h>

namespace cnp {

// m or f in any letter case, or male, female, masculin, feminin.
CNP_EXPORT void readSex(GeneratorOptions& options, std::string_view text);

// A date YYYY-MM-DD, a whole year YYYY, or a range FROM..TO of those, 1800
// to 2099. A year stands for its first day as the start of a range and for
// its last day as the end: "1990" is 1990-01-01 to 1990-12-31.
CNP_EXPORT void readBorn(GeneratorOptions& options, std::string_view text);

// An age A or a range A..B, whole years 0 to 999.
CNP_EXPORT void readAge(GeneratorOptions& options, std::string_view text);

// The reference day, a date YYYY-MM-DD from 1800-01-01 on.
CNP_EXPORT void readToday(GeneratorOptions& options, std::string_view text);

// A county by its name as in the table, in any letter case, with or
// without diacritics, words joined by spaces, hyphens or commas; by its
// abbreviation of car plates (B, Bucharest's, is Bucuresti, 40); a sector
// of Bucharest ("Sector 1", "Sectorul 1", "Bucuresti Sector 1"); or by its
// code: 1 to 46, 51, 52, or 70 (the civil-registry system's).
CNP_EXPORT void readCounty(GeneratorOptions& options, std::string_view text);

// A registry number 1 to 999.
CNP_EXPORT void readRegistryNumber(GeneratorOptions& options, std::string_view text);

// The option of that plain name, as the calls above read it: "sex",
// "born", "age", "today", "county" or "registry". Throws
// std::invalid_argument for another name.
CNP_EXPORT void readOption(GeneratorOptions& options, std::string_view name, std::string_view text);

// How many CNPs (option "n"): a whole number 0 to 2^64 - 1.
CNP_EXPORT std::uint64_t readCount(std::string_view text);

// A seed (option "seed"): a whole number 0 to 2^32 - 1.
CNP_EXPORT std::uint32_t readSeed(std::string_view text);

}  // namespace cnp
