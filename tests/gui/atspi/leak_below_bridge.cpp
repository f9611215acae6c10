// A window with one entry that has a tooltip and a "changed" handler that
// loses two blocks, one from operator new and one from GLib's allocator.
// GTK 2's accessibility layer loses a copy of the tooltip each time the
// bridge reads the entry's description; text set through the bridge runs the
// handler below the bridge's own frames. leak_check.py drives it in the
// sanitizer build: the handler's blocks must be reported under the project's
// suppressions, the tooltip copies must not. Activating the entry (Enter)
// ends the program normally, so that the leak checker runs.
#include <gtkmm.h>

namespace {

void loseMemoryBelowBridge()
{
    static_cast<void>(new char[13]);
    static_cast<void>(g_strdup("a block lost through g_strdup"));
}

}  // namespace

int main(int argc, char** argv)
{
    Gtk::Main kit(argc, argv);
    Gtk::Window window;
    Gtk::Entry entry;
    entry.set_tooltip_text("A tooltip that the accessibility layer copies");
    entry.signal_changed().connect(sigc::ptr_fun(&loseMemoryBelowBridge));
    entry.signal_activate().connect(sigc::ptr_fun(&Gtk::Main::quit));
    window.add(entry);
    window.show_all();
    Gtk::Main::run(window);
    return 0;
}
