// A click handler that loses two blocks: one from operator new, one from
// GLib's allocator. Run in the sanitizer build with the project's leak
// suppressions, both must be reported: every handler of the window runs
// below frames of GLib, GTK and gtkmm, so a suppression naming one of them
// would hide leaks of ours.
#include <gtkmm.h>

#include "display.h"

namespace {

void loseMemory()
{
    static_cast<void>(new char[13]);
    static_cast<void>(g_strdup("a block lost through g_strdup"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!probe::holdDisplay())
        return 1;
    Gtk::Main kit(argc, argv);
    Gtk::Button button;
    button.signal_clicked().connect(sigc::ptr_fun(&loseMemory));
    button.clicked();
    return 0;
}
