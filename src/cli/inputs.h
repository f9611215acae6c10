// The texts that validate and decode judge. Each argument is one of:
//   "-"                      standard input, one CNP per line;
//   only ASCII digits        a CNP itself, whatever its length;
//   an existing path         a file, one CNP per line;
//   13 bytes without a "/"   a CNP itself (a mistyped one, say);
//   anything else            a file, which is then reported missing.
// No argument at all means standard input.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "lines.h"

namespace cli {

enum class InputKind { standardInput, text, file };

InputKind kindOf(const std::string& argument);

// Passes every text of the arguments, in order, to `onText`. An input that
// cannot be read is reported on `errors` as "cnp: NAME: REASON" and skipped;
// the others are still read. Returns false when any input could not be read.
bool forEachText(const std::vector<std::string>& arguments, const LineHandler& onText,
                 std::ostream& errors);

}  // namespace cli
