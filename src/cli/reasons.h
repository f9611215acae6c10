// Why a text is not a valid CNP, in words, from the facts that cnp::check
// found; the verdict and its reason therefore always agree.
#pragma once

#include <string>

#include "validity.h"

namespace cli {

// The reason for a failed check, e.g. "31 April 1975 does not exist";
// empty for a valid text. Characters are counted in bytes from 1.
std::string reasonFor(const cnp::Check& check);

}  // namespace cli
