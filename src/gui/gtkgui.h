// The controller of the desktop window. Constructing a GtkGUI runs the whole
// program: it loads "gui.glade", fills the county list, connects the handlers
// and runs the main loop until the window "main" is closed.
//
//     int main(int argc, char* argv[])
//     {
//         GtkGUI gui(argc, argv);
//         return gui.exitStatus();
//     }
#pragma once

#include <map>
#include <string>

#include <gtkmm.h>

#include "gencnp.h"
#include "readcnp.h"

class GtkGUI {
public:
    // argc and argv are copies: the toolkit removes its own options from
    // them, never from the caller's.
    GtkGUI(int argc, char** argv);
    virtual ~GtkGUI() = default;

    GtkGUI(const GtkGUI&) = delete;
    GtkGUI& operator=(const GtkGUI&) = delete;

    // 0 after the window has been shown and closed; 1 when there was no
    // window to show, because "gui.glade" could not be loaded or lacks "main".
    int exitStatus() const;

private:
    bool loadInterfaceFile();
    void fillCountyList();
    void connectHandlers();
    void showMainWindow();

    template <typename Widget>
    Widget* widget(const char* id) const;
    void setPlainText(const char* labelId, const std::string& text);
    void setMarkup(const char* labelId, const std::string& markup);
    std::string cnpFromForm();

    void onQuit();
    void onAbout();
    void onModeToggled();
    void onGenerate();
    void onRandomRegistryNumber();
    void onValidate();

    Glib::RefPtr<Gtk::Builder> builder;
    Gtk::Window* mainWindow = nullptr;
    Gtk::AboutDialog* aboutDialog = nullptr;
    Gtk::ImageMenuItem* quitItem = nullptr;
    Gtk::ImageMenuItem* aboutItem = nullptr;
    Gtk::Button* generateButton = nullptr;
    Gtk::Button* randomNumberButton = nullptr;
    Gtk::Button* validateButton = nullptr;
    Gtk::RadioButton* randomRadio = nullptr;
    Gtk::RadioButton* chosenRadio = nullptr;
    std::map<std::string, int> countyCodes;
    genCNP generator;
    readCNP decoder;
};
