// Where the window's GtkBuilder file is read from.
#pragma once

#include <string>

namespace gui {

inline constexpr const char* interfaceFileName = "gui.glade";

// "gui.glade" in the current directory when there is one, so a changed copy
// can be tried without installing it; otherwise the copy in the data
// directory beside the program: ../share/cnp-tools/gui.glade from the
// program's directory, in the build tree as in an installation.
std::string interfaceFilePath();

}  // namespace gui
