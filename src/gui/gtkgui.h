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

#include <cnp/validity.h>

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
    // window to show, because "gui.glade" could not be loaded, is cut short
    // or lacks the window "main".
    int exitStatus() const;

private:
    bool loadInterfaceFile();
    bool hasMainWindow(const std::string& path) const;
    void fillCountyList();
    void connectHandlers();
    void connectBirthDate();
    void showMainWindow();

    template <typename Widget>
    Widget* widget(const char* id) const;
    void setPlainText(const char* labelId, const std::string& text);
    void setMarkup(const char* labelId, const std::string& markup);
    std::string cnpFromForm(std::string& refusal);
    void showDecodedFields(const std::string& judged);
    void clearDecodedFields();
    void showVerdict(const cnp::Check& check, const std::string& judged);
    void describeBirthDate();

    void onQuit();
    void onAbout();
    void onModeToggled();
    void onGenerate();
    void onRandomRegistryNumber();
    void onValidate();
    void onCalendarChanged();
    void onBirthYearChanged();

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
    Gtk::Calendar* birthDateCalendar = nullptr;
    Gtk::SpinButton* birthYearSpin = nullptr;
    // Set while the calendar's year is being copied into the spin button, so
    // that a year the spin button cannot hold does not move the calendar.
    bool followingCalendar = false;
    std::map<std::string, int> countyCodes;
    genCNP generator;
    readCNP decoder;
};
