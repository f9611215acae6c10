// The one way the program reports an error: "cnp: " and the message on one
// line of the error stream, the verdicts gathered for the same terminal
// written out and the progress line erased first, and the text
// escaped as in text output, so that a name or a value taken from the input
// cannot forge a line or reach the terminal as a command.
#pragma once

#include <ostream>
#include <string_view>

#include "progress.h"

namespace cli {

void reportError(std::ostream& errors, std::string_view message, Progress* progress = nullptr);

// The same for "cnp: NAME: WORDS", where only the name comes from outside:
// the words are the program's own and written as they are, so that a
// command they suggest keeps its backslashes.
void reportAbout(std::ostream& errors, std::string_view name, std::string_view words,
                 Progress* progress = nullptr);

}  // namespace cli
