// The exit status of every command: 0 success (every CNP valid), 1 some
// CNP invalid, 2 a usage or input error.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "output.h"

namespace cli {

enum ExitStatus { allValid = 0, someInvalid = 1, failed = 2 };

// The status of a run that judged texts: an input not read whole outweighs
// an invalid CNP.
int statusOf(bool allRead, std::uint64_t invalid);

// Writes out what is left and returns the status.
int finish(Output& out, int status);

// A usage error of a command: reported on `errors`, status 2.
int usageError(const std::string& message, std::ostream& errors);

}  // namespace cli
