// The window's own options, answered before the toolkit is started so that
// they need no display: --help (-h) and --version. Everything else is left
// to the toolkit, which takes its own options (--display, --help-gtk, ...)
// and ignores the rest. Free of GTK.
#pragma once

#include <optional>
#include <ostream>

namespace gui {

// Writes the usage or the version for --help, -h or --version among the
// arguments before "--", and returns the exit status 0; nothing otherwise.
std::optional<int> answerOwnOption(int argc, const char* const* argv, std::ostream& out);

}  // namespace gui
