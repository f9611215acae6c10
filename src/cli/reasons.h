// Why a text is not a valid CNP, in words, from the facts that cnp::check
// found; the verdict and its reason therefore always agree.
#pragma once

#include <cstddef>
#include <string>

#include "validity.h"

namespace cli {

// Room that writeReason needs at most.
inline constexpr std::size_t reasonCapacity = 64;

// Writes the reason for a failed check, e.g. "31 April 1975 does not exist",
// to out[0..reasonCapacity) and returns its length; 0 for a valid text.
// Characters are counted in bytes from 1. Nothing is allocated, since
// validate writes one reason for every invalid line.
std::size_t writeReason(const cnp::Check& check, char* out);

std::string reasonFor(const cnp::Check& check);

}  // namespace cli
