// Finds the widgets of a running window by their GtkBuilder id, the way a
// user finds them on screen: only in windows that are shown.
#pragma once

#include <string>

#include <gtk/gtk.h>

namespace probe {

// The widget with this id inside a visible toplevel window (menus
// included), or nullptr. Windows left hidden by an earlier run are skipped.
GtkWidget* findWidget(const char* id);

// Closes the window "main" as its close control would.
void closeWindow(GtkWidget* window);

// The text of a label as it was set, markup included.
std::string labelOf(const char* id);

}  // namespace probe
