// The generator's options written as the texts that read them back
// (generator_options.h), for the values of refusals and for the state of
// GeneratorStreams, and the check of a Choice. Not part of the installed
// headers.
#pragma once

#include <string>

#include <cnp/generator.h>

namespace cnp {

// YYYY-MM-DD, every number as it is, even one no date has.
std::string dateText(const Date& date);

// FROM..TO, or the one date of a range of one day.
std::string bornText(const DateRange& range);

// A, or A..B.
std::string ageText(const AgeRange& ages);

// Throws OptionError for a chosen field no CNP carries.
void checkChoice(const Choice& choice);

}  // namespace cnp
