// Looks a GtkBuilder file over before the builder reads it. GTK 2's builder
// builds whatever it has read from a file cut short (as a full disk leaves
// one) without a word, and a file without the window "main" (another
// program's gui.glade) only shows up later as a cascade of failed lookups.
#pragma once

#include <string>

namespace gui {

// What is wrong with the file, in one line, or "" when it is complete,
// well-formed XML that declares an object "main". Whether "main" is a window
// is for the builder to say once it has built it.
//
//     interfaceFileProblem("gui.glade")
//         -> "Document ended unexpectedly with elements still open ..."
std::string interfaceFileProblem(const std::string& path);

}  // namespace gui
