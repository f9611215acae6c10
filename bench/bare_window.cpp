// The peer of the start-up benchmark: the least a gtkmm 2.4 program does to
// show the same window, loading gui.glade from the working directory and
// showing "main", with no county list, no handlers and no CNP code.
#include <iostream>

#include <gtkmm.h>

int main(int argc, char* argv[])
{
    Gtk::Main kit(argc, argv);
    Glib::RefPtr<Gtk::Builder> builder = Gtk::Builder::create();
    try {
        builder->add_from_file("gui.glade");
    } catch (const Glib::Error& error) {
        std::cerr << "bare-window: " << error.what() << std::endl;
        return 1;
    }
    Gtk::Window* window = nullptr;
    builder->get_widget("main", window);
    if (!window)
        return 1;
    window->show();
    Gtk::Main::run(*window);
    return 0;
}
