#include "gtkgui.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include <cnp/tables.h>

#include "countycodes.h"
#include "interfacefile.h"
#include "judgedtext.h"
#include "modelcolumns.h"
#include "uifile_check.h"
#include "verdicticons.h"
#include "wording.h"

namespace {

// The objects of "gui.glade" that the program uses, by what they are.
namespace ids {
const char* const mainWindow = "main";
const char* const quitItem = "imagemenuitem1";
const char* const aboutItem = "imagemenuitem2";
const char* const aboutDialog = "aboutdialog1";
const char* const randomModeRadio = "radiobutton1";
const char* const chosenModeRadio = "radiobutton2";
const char* const form = "alignment1";
const char* const maleRadio = "masc";
const char* const birthDateCalendar = "calendar1";
const char* const birthYearSpin = "yearspinbutton";
const char* const countyCombo = "combobox1";
const char* const countyStore = "liststore1";
const char* const registryNumberSpin = "spinbutton1";
const char* const generateButton = "button1";
const char* const randomNumberButton = "button2";
const char* const generatedCnpEntry = "entry1";
const char* const generateMessage = "generatemessage";
const char* const typedCnpEntry = "entry2";
const char* const validateButton = "button3";
const char* const judgedTextLabel = "label10";
const char* const sexLabel = "label12";
const char* const birthDateLabel = "label14";
const char* const countyLabel = "label16";
const char* const registryNumberLabel = "label18";
const char* const verdictLabel = "label20";
const char* const verdictIcon = "verdicticon";
const char* const reasonLabel = "reasonlabel";
}  // namespace ids

const char* const accessibleCountyList = "Judet";

const char* const decodedFieldLabels[] = {ids::sexLabel, ids::birthDateLabel, ids::countyLabel,
                                          ids::registryNumberLabel};

const std::string maleText = cnp::sexName(cnp::Sex::male);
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

void reportUnloadable(const std::string& path, const std::string& problem)
{
    std::cerr << "cnp-gui: cannot load " << path << ": " << problem << std::endl;
}

Glib::ustring validUtf8(const std::string& text)
{
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    Glib::ustring result(valid);
    g_free(valid);
    return result;
}

void setAccessibleName(Gtk::Widget& widget, const std::string& name)
{
    atk_object_set_name(gtk_widget_get_accessible(widget.gobj()), name.c_str());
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

// The file is read through as XML before the builder sees it, and nothing
// is looked up in it unless it holds the window "main": a file that fails
// either way ends the program with one line saying what is wrong.
bool GtkGUI::loadInterfaceFile()
{
    const std::string path = gui::interfaceFilePath();
    const std::string problem = gui::interfaceFileProblem(path);
    if (!problem.empty()) {
        reportUnloadable(path, problem);
        return false;
    }
    try {
        builder->add_from_file(path);
    } catch (const Glib::Error& error) {
        reportUnloadable(path, oneLine(error.what()));
        return false;
    }
    return hasMainWindow(path);
}

// The typed lookup would log its own failure, and wrapping an object of
// another type makes gtkmm warn; a type test on the plain object does
// neither.
bool GtkGUI::hasMainWindow(const std::string& path) const
{
    if (GTK_IS_WINDOW(gtk_builder_get_object(builder->gobj(), ids::mainWindow)))
        return true;
    reportUnloadable(path, "its object \"main\" is not a window");
    return false;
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
    countyCodes = gui::makeCountyCodes();

    ModelColumns columns;
    // A checked cast: an object of another type under this id is skipped,
    // not written through.
    const auto store =
        Glib::RefPtr<Gtk::ListStore>::cast_dynamic(builder->get_object(ids::countyStore));
    auto* combo = widget<Gtk::ComboBox>(ids::countyCombo);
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
    if (combo) {
        combo->set_active(0);
        // A screen reader meets the county list's popup as a menu of its
        // own; it carries the list's name, as the menus of the menu bar do.
        atk_object_set_name(gtk_combo_box_get_popup_accessible(combo->gobj()),
                            accessibleCountyList);
    }
}

// Every signal is connected before the window is shown, so the first click
// already reaches its handler. Both radio buttons are looked up before
// either is connected: the mode handler reads "radiobutton1" whichever of
// the two was clicked. A widget that is missing is left unconnected.
void GtkGUI::connectHandlers()
{
    quitItem = widget<Gtk::ImageMenuItem>(ids::quitItem);
    if (quitItem)
        quitItem->signal_activate().connect(sigc::mem_fun(*this, &GtkGUI::onQuit));

    aboutItem = widget<Gtk::ImageMenuItem>(ids::aboutItem);
    if (aboutItem)
        aboutItem->signal_activate().connect(sigc::mem_fun(*this, &GtkGUI::onAbout));

    generateButton = widget<Gtk::Button>(ids::generateButton);
    if (generateButton)
        generateButton->signal_clicked().connect(sigc::mem_fun(*this, &GtkGUI::onGenerate));

    randomRadio = widget<Gtk::RadioButton>(ids::randomModeRadio);
    chosenRadio = widget<Gtk::RadioButton>(ids::chosenModeRadio);
    if (randomRadio)
        randomRadio->signal_clicked().connect(sigc::mem_fun(*this, &GtkGUI::onModeToggled));
    if (chosenRadio)
        chosenRadio->signal_clicked().connect(sigc::mem_fun(*this, &GtkGUI::onModeToggled));

    randomNumberButton = widget<Gtk::Button>(ids::randomNumberButton);
    if (randomNumberButton)
        randomNumberButton->signal_clicked().connect(
            sigc::mem_fun(*this, &GtkGUI::onRandomRegistryNumber));

    validateButton = widget<Gtk::Button>(ids::validateButton);
    if (validateButton)
        validateButton->signal_clicked().connect(sigc::mem_fun(*this, &GtkGUI::onValidate));

    connectBirthDate();
}

// The year spin button and the calendar show the same year, whichever of
// the two the user moves; the calendar tells a screen reader its date.
void GtkGUI::connectBirthDate()
{
    birthDateCalendar = widget<Gtk::Calendar>(ids::birthDateCalendar);
    birthYearSpin = widget<Gtk::SpinButton>(ids::birthYearSpin);
    if (birthDateCalendar) {
        birthDateCalendar->signal_month_changed().connect(
            sigc::mem_fun(*this, &GtkGUI::onCalendarChanged));
        birthDateCalendar->signal_day_selected().connect(
            sigc::mem_fun(*this, &GtkGUI::onCalendarChanged));
    }
    if (birthYearSpin)
        birthYearSpin->signal_value_changed().connect(
            sigc::mem_fun(*this, &GtkGUI::onBirthYearChanged));
    onCalendarChanged();
}

void GtkGUI::showMainWindow()
{
    mainWindow = widget<Gtk::Window>(ids::mainWindow);
    mainWindow->show();
    Gtk::Main::run(*mainWindow);
}

void GtkGUI::onQuit()
{
    exit(EXIT_SUCCESS);
}

void GtkGUI::onAbout()
{
    aboutDialog = widget<Gtk::AboutDialog>(ids::aboutDialog);
    if (!aboutDialog)
        return;
    aboutDialog->run();
    aboutDialog->hide();
}

void GtkGUI::onModeToggled()
{
    auto* form = widget<Gtk::Alignment>(ids::form);
    if (form && randomRadio)
        form->set_sensitive(!randomRadio->get_active());
}

// Shows a CNP only for the values on screen: when the form holds a value no
// CNP can carry, the result is emptied and the message says why.
void GtkGUI::onGenerate()
{
    const bool randomMode = randomRadio && randomRadio->get_active();
    std::string refusal;
    const std::string generated = randomMode ? generator.getRandomCNP() : cnpFromForm(refusal);
    if (auto* result = widget<Gtk::Entry>(ids::generatedCnpEntry))
        result->set_text(generated);
    setPlainText(ids::generateMessage, refusal);
}

// Hands every value of the form to the generator, in the order its day
// check relies on, and returns the CNP of those values; or "" and the
// reason when one of them cannot go into a CNP, since the generator would
// silently keep a value stored before. A missing form widget leaves the
// value stored before.
std::string GtkGUI::cnpFromForm(std::string& refusal)
{
    if (auto* male = widget<Gtk::RadioButton>(ids::maleRadio))
        generator.setSex(male->get_active() ? genCNP::male : genCNP::female);

    if (auto* calendar = widget<Gtk::Calendar>(ids::birthDateCalendar)) {
        const int day = calendar->property_day();
        const int month = calendar->property_month() + 1;  // the calendar counts from 0
        const int year = calendar->property_year();
        refusal = gui::birthDateRefusal(day, month, year);
        if (!refusal.empty())
            return {};
        generator.setYear(year);
        generator.setMonth(month);
        generator.setDay(day);
    }

    if (auto* combo = widget<Gtk::ComboBox>(ids::countyCombo)) {
        const Gtk::TreeModel::iterator row = combo->get_active();
        if (!row) {
            refusal = gui::noCountyText();
            return {};
        }
        ModelColumns columns;
        const Glib::ustring name = (*row)[columns.countyName];
        generator.setCounty(name.raw());
    }

    if (auto* spin = widget<Gtk::SpinButton>(ids::registryNumberSpin))
        generator.setRegistryNumber(static_cast<int>(spin->get_value()));

    return generator.getCNP();
}

void GtkGUI::onRandomRegistryNumber()
{
    const int number = randomInRange(1, 999);
    if (auto* spin = widget<Gtk::SpinButton>(ids::registryNumberSpin))
        spin->set_value(number);
}

// A year outside the spin button's range stays on the calendar (it is
// refused when a CNP is asked for); the spin button then shows its nearest
// bound without moving the calendar back.
void GtkGUI::onCalendarChanged()
{
    if (!birthDateCalendar)
        return;
    const int year = birthDateCalendar->property_year();
    if (birthYearSpin && birthYearSpin->get_value_as_int() != year) {
        followingCalendar = true;
        birthYearSpin->set_value(year);
        followingCalendar = false;
    }
    describeBirthDate();
}

// The day stays where it was unless that month of the new year is shorter
// (29 February of a year that is not a leap year becomes the 28th). The
// calendar moves to the new year first, so that the day it reports when
// the day changes is already in that year.
void GtkGUI::onBirthYearChanged()
{
    if (followingCalendar || !birthDateCalendar || !birthYearSpin)
        return;
    const int year = birthYearSpin->get_value_as_int();
    const int month = birthDateCalendar->property_month();
    birthDateCalendar->select_month(month, year);
    const int lastDay = cnp::daysInMonth(month + 1, year);
    if (birthDateCalendar->property_day() > lastDay)
        birthDateCalendar->select_day(lastDay);
}

void GtkGUI::describeBirthDate()
{
    const std::string description = gui::calendarDescription(
        birthDateCalendar->property_day(), birthDateCalendar->property_month() + 1,
        birthDateCalendar->property_year());
    setAccessibleName(*birthDateCalendar, description);
}

// Judges the typed text without the separators that copying brings along;
// the entry keeps what was typed, "label10" shows what was judged.
void GtkGUI::onValidate()
{
    // Without the entry there is no typed text to judge.
    auto* typed = widget<Gtk::Entry>(ids::typedCnpEntry);
    if (!typed)
        return;
    const std::string judged = gui::judgedText(typed->get_text().raw());
    const cnp::Check check = cnp::check(judged);
    setPlainText(ids::judgedTextLabel, judged);
    if (check.fault == cnp::Fault::length)
        clearDecodedFields();
    else
        showDecodedFields(judged);
    showVerdict(check, judged);
}

void GtkGUI::showDecodedFields(const std::string& judged)
{
    decoder.setCNP(judged);
    setMarkup(ids::sexLabel, sexMarkup(decoder.getSex()));
    setPlainText(ids::birthDateLabel, decoder.getBirthDay() + " " + decoder.getBirthMonth() +
                                          " " + decoder.getBirthYear());
    setPlainText(ids::countyLabel, decoder.getCounty());
    setPlainText(ids::registryNumberLabel, decoder.getRegistryNumber());
}

// A text of the wrong length has no fields: none of an earlier CNP's stay.
void GtkGUI::clearDecodedFields()
{
    for (const char* id : decodedFieldLabels)
        setPlainText(id, "");
}

// The verdict is told three ways: its coloured words, an icon whose shape
// tells it without colour (a check mark or a cross) and the reason in the
// normal text colour. The green of "CNP valid!" is hardly seen on the
// window's grey, and not at all in grayscale: the icon and the reason carry
// the verdict there.
void GtkGUI::showVerdict(const cnp::Check& check, const std::string& judged)
{
    setMarkup(ids::verdictLabel, check.valid() ? validVerdict : invalidVerdict);
    if (auto* icon = widget<Gtk::Image>(ids::verdictIcon)) {
        int width = 0;
        int height = 0;
        Gtk::IconSize::lookup(Gtk::ICON_SIZE_BUTTON, width, height);
        icon->set(gui::verdictIcon(check.valid(), std::min(width, height)));
        setAccessibleName(*icon, check.valid() ? "CNP valid" : "CNP invalid");
        icon->show();
    }
    setPlainText(ids::reasonLabel, gui::reasonText(check, judged));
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
