#include "gtkgui.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "interfacefile.h"
#include "modelcolumns.h"
#include "tables.h"

namespace {

const std::string maleText = "Masculin";
const char* const maleColour = "#0000FF";
const char* const femaleColour = "#F52887";
const char* const validVerdict = "<span foreground=\"#00FF00\">CNP valid!</span>";
const char* const invalidVerdict = "<span foreground=\"#FF0000\">CNP invalid!</span>";

std::string sexMarkup(const std::string& sex)
{
    const char* colour = sex == maleText ? maleColour : femaleColour;
    return std::string("<span foreground=\"") + colour + "\">" + sex + "</span>";
}

// Error texts of GLib may span lines; the program reports a failure on one.
std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

Glib::ustring validUtf8(const std::string& text)
{
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    Glib::ustring result(valid);
    g_free(valid);
    return result;
}

}  // namespace

GtkGUI::GtkGUI(int argc, char** argv)
{
    Gtk::Main kit(argc, argv, true);
    builder = Gtk::Builder::create();
    if (!loadInterfaceFile())
        return;
    fillCountyList();
    srandom(static_cast<unsigned>(time(nullptr)));
    connectHandlers();
    showMainWindow();
}

int GtkGUI::exitStatus() const
{
    return mainWindow ? EXIT_SUCCESS : EXIT_FAILURE;
}

bool GtkGUI::loadInterfaceFile()
{
    const std::string path = gui::interfaceFilePath();
    try {
        builder->add_from_file(path);
        return true;
    } catch (const Glib::Error& error) {
        std::cerr << "cnp-gui: cannot load " << path << ": " << oneLine(error.what())
                  << std::endl;
        return false;
    }
}

template <typename Widget>
Widget* GtkGUI::widget(const char* id) const
{
    Widget* found = nullptr;
    builder->get_widget(id, found);
    return found;
}

void GtkGUI::fillCountyList()
{
    countyCodes = cnp::makeCountyCodes();

    ModelColumns columns;
    // A checked cast: an object of another type under this id is skipped,
    // not written through.
    const auto store =
        Glib::RefPtr<Gtk::ListStore>::cast_dynamic(builder->get_object("liststore1"));
    auto* combo = widget<Gtk::ComboBox>("combobox1");
    if (store) {
        // The combo box updates its popup menu on every change of its model;
        // filled while detached, the list is taken in at once, which saves
        // about half of what filling costs at start-up.
        if (combo)
            combo->unset_model();
        store->clear();
        for (const auto& [name, code] : countyCodes) {
            Gtk::TreeModel::Row row = *store->append();
            row[columns.countyName] = Glib::ustring(name);
        }
        if (combo)
            combo->set_model(store);
    }
    if (combo)
        combo->set_active(0);
}

// Every signal is connected before the window is shown, so the first click
// already reaches its handler. Both radio buttons are looked up before
// either is connected: the mode handler reads "radiobutton1" whichever of
// the two was clicked. A widget that is missing is left unconnected.
void GtkGUI::connectHandlers()
{
    quitItem = widget<Gtk::ImageMenuItem>("imagemenuitem1");
    if (quitItem)
        quitItem->signal_activate().connect(sigc::mem_fun(*this, &GtkGUI::onQuit));

    aboutItem = widget<Gtk::ImageMenuItem>("imagemenuitem2");
    if (aboutItem)
        aboutItem->signal_activate().connect(sigc::mem_fun(*this, &GtkGUI::onAbout));

    generateButton = widget<Gtk::Button>("button1");
    if (generateButton)
        generateButton->signal_clicked().connect(sigc::mem_fun(*this, &GtkGUI::onGenerate));

    randomRadio = widget<Gtk::RadioButton>("radiobutton1");
    chosenRadio = widget<Gtk::RadioButton>("radiobutton2");
    if (randomRadio)
        randomRadio->signal_clicked().connect(sigc::mem_fun(*this, &GtkGUI::onModeToggled));
    if (chosenRadio)
        chosenRadio->signal_clicked().connect(sigc::mem_fun(*this, &GtkGUI::onModeToggled));

    randomNumberButton = widget<Gtk::Button>("button2");
    if (randomNumberButton)
        randomNumberButton->signal_clicked().connect(
            sigc::mem_fun(*this, &GtkGUI::onRandomRegistryNumber));

    validateButton = widget<Gtk::Button>("button3");
    if (validateButton)
        validateButton->signal_clicked().connect(sigc::mem_fun(*this, &GtkGUI::onValidate));
}

void GtkGUI::showMainWindow()
{
    mainWindow = widget<Gtk::Window>("main");
    if (!mainWindow)
        return;
    mainWindow->show();
    Gtk::Main::run(*mainWindow);
}

void GtkGUI::onQuit()
{
    exit(EXIT_SUCCESS);
}

void GtkGUI::onAbout()
{
    aboutDialog = widget<Gtk::AboutDialog>("aboutdialog1");
    if (!aboutDialog)
        return;
    aboutDialog->run();
    aboutDialog->hide();
}

void GtkGUI::onModeToggled()
{
    auto* form = widget<Gtk::Alignment>("alignment1");
    if (form && randomRadio)
        form->set_sensitive(!randomRadio->get_active());
}

void GtkGUI::onGenerate()
{
    auto* result = widget<Gtk::Entry>("entry1");
    const bool randomMode = randomRadio && randomRadio->get_active();
    const std::string generated = randomMode ? generator.getRandomCNP() : cnpFromForm();
    if (result)
        result->set_text(generated);
}

// Hands every value of the form to the generator, in the order its day
// check relies on, and returns the CNP of the values it kept. A value the
// generator refuses, or a form widget that is missing, leaves the value
// stored before.
std::string GtkGUI::cnpFromForm()
{
    if (auto* male = widget<Gtk::RadioButton>("masc"))
        generator.setSex(male->get_active() ? genCNP::male : genCNP::female);

    if (auto* calendar = widget<Gtk::Calendar>("calendar1")) {
        const int day = calendar->property_day();
        const int month = calendar->property_month();
        const int year = calendar->property_year();
        generator.setYear(year);
        generator.setMonth(month + 1);  // the calendar counts months from 0
        generator.setDay(day);
    }

    if (auto* combo = widget<Gtk::ComboBox>("combobox1")) {
        ModelColumns columns;
        if (const Gtk::TreeModel::iterator row = combo->get_active()) {
            const Glib::ustring name = (*row)[columns.countyName];
            generator.setCounty(name.raw());
        }
    }

    if (auto* spin = widget<Gtk::SpinButton>("spinbutton1"))
        generator.setRegistryNumber(static_cast<int>(spin->get_value()));

    return generator.getCNP();
}

void GtkGUI::onRandomRegistryNumber()
{
    const int number = randomInRange(1, 999);
    if (auto* spin = widget<Gtk::SpinButton>("spinbutton1"))
        spin->set_value(number);
}

void GtkGUI::onValidate()
{
    // Without the entry there is no typed text to judge.
    auto* typed = widget<Gtk::Entry>("entry2");
    if (!typed)
        return;
    const std::string text = typed->get_text().raw();
    if (text.size() != cnp::length) {
        setMarkup("label20", invalidVerdict);
        return;
    }
    decoder.setCNP(text);
    setPlainText("label10", text);
    setMarkup("label12", sexMarkup(decoder.getSex()));
    setPlainText("label14", decoder.getBirthDay() + " " + decoder.getBirthMonth() + " " +
                                decoder.getBirthYear());
    setPlainText("label16", decoder.getCounty());
    setPlainText("label18", decoder.getRegistryNumber());
    setMarkup("label20", decoder.isValid() ? validVerdict : invalidVerdict);
}

// The labels fed from typed text are set as plain text, which also turns
// markup off, so nothing the user types is ever read as markup. A field cut
// out by byte position can split a character typed outside ASCII; such
// bytes are shown as U+FFFD, since GTK takes only whole UTF-8.
void GtkGUI::setPlainText(const char* labelId, const std::string& text)
{
    if (auto* label = widget<Gtk::Label>(labelId))
        label->set_text(validUtf8(text));
}

void GtkGUI::setMarkup(const char* labelId, const std::string& markup)
{
    if (auto* label = widget<Gtk::Label>(labelId))
        label->set_markup(markup);
}
