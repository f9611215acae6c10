// Where the window's GtkBuilder file is read from.
#pragma once

#include <string>

namespace gui {

inline constexpr const char* interfaceFileName = "gui.glade";

// "gui.glade" in the current directory when there is one, so a changed copy
// can be tried without installing it; otherwise the copy in the data
// directory: the build tree's for a program run from the build tree, the
// installed one for an installed program.
std::string interfaceFilePath();

}  // namespace gui
