// cnp's messages in the module, where there is no standard error: what
// cli::reportError writes (messages.cpp here) is gathered until the binding
// takes it for JavaScript.
#pragma once

#include <ostream>
#include <string>

namespace web {

// Every message not yet taken, "cnp: " and its text, one a line.
std::string& gatheredMessages();

// The stream to name where cnp's readers ask for an error stream. The
// messages never reach it (see messages.cpp): it is left uninitialised,
// since initialising any std::ostream brings every facet of the C++ locale
// into the module, and it is never destroyed.
std::ostream& messageStream();

}  // namespace web
