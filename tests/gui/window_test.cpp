// The real window, loaded from the real data/gui.glade, driven inside its own
// main loop: each case schedules its steps, constructs the controller (which
// shows the window and runs the loop) and closes the window at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "gtkgui.h"
#include "display.h"
#include "validity.h"
#include "widget_finder.h"

using probe::findWidget;
using probe::labelOf;

namespace {

void runWindow(const std::function<void()>& steps)
{
    Glib::signal_idle().connect_once([&steps] {
        steps();
        probe::closeWindow(findWidget("main"));
    });
    char name[] = "cnp-gui";
    char* argv[] = {name, nullptr};
    GtkGUI gui(1, argv);
    EXPECT_EQ(gui.exitStatus(), 0);
}

void click(const char* id)
{
    gtk_button_clicked(GTK_BUTTON(findWidget(id)));
}

std::string entryText(const char* id)
{
    return gtk_entry_get_text(GTK_ENTRY(findWidget(id)));
}

bool isActive(const char* id)
{
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(findWidget(id)));
}

bool isSensitive(const char* id)
{
    return gtk_widget_is_sensitive(findWidget(id));
}

std::vector<std::string> countyList()
{
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(findWidget("combobox1")));
    std::vector<std::string> names;
    GtkTreeIter row;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &row); more;
         more = gtk_tree_model_iter_next(model, &row)) {
        gchar* name = nullptr;
        gtk_tree_model_get(model, &row, 0, &name, -1);
        names.emplace_back(name);
        g_free(name);
    }
    return names;
}

int rowOf(const std::string& county)
{
    const std::vector<std::string> names = countyList();
    for (std::size_t row = 0; row < names.size(); ++row)
        if (names[row] == county)
            return static_cast<int>(row);
    return -1;
}

// Fills the form: sex, date (month counted from 1 here), county, number.
void fillForm(bool male, int day, int month, int year, const char* county, double number)
{
    click(male ? "masc" : "fem");
    GtkCalendar* calendar = GTK_CALENDAR(findWidget("calendar1"));
    gtk_calendar_select_month(calendar, month - 1, year);
    gtk_calendar_select_day(calendar, day);
    gtk_combo_box_set_active(GTK_COMBO_BOX(findWidget("combobox1")), rowOf(county));
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(findWidget("spinbutton1")), number);
}

std::string validate(const char* text)
{
    gtk_entry_set_text(GTK_ENTRY(findWidget("entry2")), text);
    click("button3");
    return labelOf("label20");
}

// Lets the main loop run until the condition holds, for two seconds at most.
bool waitUntil(const std::function<bool()>& condition)
{
    const gint64 deadline = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
    while (!condition()) {
        if (g_get_monotonic_time() > deadline)
            return false;
        if (gtk_events_pending())
            gtk_main_iteration();
        else
            g_usleep(1000);
    }
    return true;
}

const std::string validMarkup = "<span foreground=\"#00FF00\">CNP valid!</span>";
const std::string invalidMarkup = "<span foreground=\"#FF0000\">CNP invalid!</span>";

}  // namespace

TEST(CountyList, HoldsTheFortyEightCountiesByNameWithAlbaSelected)
{
    runWindow([] {
        const std::vector<std::string> names = countyList();
        ASSERT_EQ(names.size(), 48u);
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));  // byte order
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 48u);
        const std::vector<std::pair<int, std::string>> rows{
            {0, "Alba"},     {8, "Brasov"},  {9, "Bucuresti"}, {15, "Bucuresti-6"},
            {16, "Buzau"},   {17, "Calarasi"}, {25, "Giurgiu"}, {38, "Salaj"},
            {39, "Satu Mare"}, {47, "Vrancea"},
        };
        for (const auto& [row, name] : rows)
            EXPECT_EQ(names[row], name) << "row " << row;
        EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(findWidget("combobox1"))), 0);
    });
}

TEST(GeneratePanel, BuildsTheCnpOfTheChosenValues)
{
    runWindow([] {
        click("radiobutton2");
        fillForm(true, 15, 3, 1850, "Cluj", 45);
        click("button1");
        EXPECT_EQ(entryText("entry1"), "3500315120453");

        click("fem");
        click("button1");
        EXPECT_EQ(entryText("entry1"), "4500315120455");

        // The fraction of the registry number is dropped: 12.7 is 012.
        gtk_spin_button_set_digits(GTK_SPIN_BUTTON(findWidget("spinbutton1")), 1);
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(findWidget("spinbutton1")), 12.7);
        click("button1");
        EXPECT_EQ(entryText("entry1").substr(9, 3), "012");
    });
}

TEST(GeneratePanel, RandomModeIgnoresTheFormAndGivesValidCnps)
{
    runWindow([] {
        click("radiobutton2");
        fillForm(true, 15, 3, 1850, "Cluj", 45);
        click("radiobutton1");
        std::set<std::string> drawn;
        for (int draw = 0; draw < 20; ++draw) {
            click("button1");
            const std::string cnp = entryText("entry1");
            EXPECT_TRUE(cnp::isValid(cnp)) << cnp;
            drawn.insert(cnp);
        }
        EXPECT_GT(drawn.size(), 1u);
        EXPECT_EQ(drawn.count("3500315120453"), 0u);

        // Random CNPs leave the values taken from the form as they were.
        click("radiobutton2");
        click("button1");
        EXPECT_EQ(entryText("entry1"), "3500315120453");
    });
}

TEST(GeneratePanel, RandomRegistryNumberIsAWholeNumberAndLeavesTheResultAlone)
{
    runWindow([] {
        click("button1");
        const std::string generated = entryText("entry1");
        GtkSpinButton* spin = GTK_SPIN_BUTTON(findWidget("spinbutton1"));
        for (int draw = 0; draw < 50; ++draw) {
            click("button2");
            const double number = gtk_spin_button_get_value(spin);
            EXPECT_EQ(number, static_cast<int>(number));
            EXPECT_GE(number, 1);
            EXPECT_LE(number, 999);
        }
        EXPECT_EQ(entryText("entry1"), generated);
    });
}

struct Decoded {
    const char* typed;
    const char* sexMarkup;
    const char* birthDate;
    const char* county;
    const char* registryNumber;
    bool valid;
};

TEST(ValidatePanel, ShowsTheDecodedFieldsAndTheColouredVerdict)
{
    const std::vector<Decoded> cases{
        {"1750305120458", "<span foreground=\"#0000FF\">Masculin</span>", "05 Martie 1975",
         "Cluj", "045", true},
        {"2850315120451", "<span foreground=\"#F52887\">Feminin</span>", "15 Martie 1985",
         "Cluj", "045", true},
        // A first digit 0 carries neither sex nor century.
        {"0750305120458", "<span foreground=\"#F52887\">Eroare</span>", "05 Martie 1975",
         "Cluj", "045", false},
        // Wrong control digit: every field is still shown.
        {"1750305120459", "<span foreground=\"#0000FF\">Masculin</span>", "05 Martie 1975",
         "Cluj", "045", false},
        // The control digit matches, but 29 February 1900 never existed.
        {"1000229400011", "<span foreground=\"#0000FF\">Masculin</span>", "29 Februarie 1900",
         "Bucuresti", "001", false},
        // 13 bytes, 12 characters: the day field cuts the "s with comma"
        // (C8 99) in two; its lone second byte shows as U+FFFD.
        {"1234\xc8\x99" "1234567", "<span foreground=\"#0000FF\">Masculin</span>",
         "\xef\xbf\xbd" "1 Aprilie 1923", "Ilfov", "456", false},
    };
    runWindow([&cases] {
        for (const Decoded& expected : cases) {
            SCOPED_TRACE(expected.typed);
            EXPECT_EQ(validate(expected.typed), expected.valid ? validMarkup : invalidMarkup);
            EXPECT_EQ(labelOf("label10"), expected.typed);
            EXPECT_EQ(labelOf("label12"), expected.sexMarkup);
            EXPECT_EQ(labelOf("label14"), expected.birthDate);
            EXPECT_EQ(labelOf("label16"), expected.county);
            EXPECT_EQ(labelOf("label18"), expected.registryNumber);
        }
    });
}

TEST(ValidatePanel, WrongLengthChangesOnlyTheVerdict)
{
    const std::vector<const char*> wrongLengths{
        "", "175030512045", "17503051204580", " 1750305120458", "1750305120458 ",
        "175030512045\xc8\x99",  // 13 characters, 14 bytes
    };
    runWindow([&wrongLengths] {
        const std::vector<const char*> fields{"label10", "label12", "label14", "label16",
                                              "label18"};
        ASSERT_EQ(validate("1750305120458"), validMarkup);
        std::vector<std::string> shown;
        for (const char* id : fields)
            shown.push_back(labelOf(id));
        for (const char* typed : wrongLengths) {
            SCOPED_TRACE(std::string("\"") + typed + "\"");
            EXPECT_EQ(validate(typed), invalidMarkup);
            for (std::size_t field = 0; field < fields.size(); ++field)
                EXPECT_EQ(labelOf(fields[field]), shown[field]) << fields[field];
            ASSERT_EQ(validate("1750305120458"), validMarkup);
        }
    });
}

TEST(ValidatePanel, TypedTextIsNeverReadAsMarkup)
{
    runWindow([] {
        const std::string typed = "<b>123456</b>";
        ASSERT_EQ(typed.size(), 13u);
        EXPECT_EQ(validate(typed.c_str()), invalidMarkup);
        EXPECT_EQ(gtk_label_get_text(GTK_LABEL(findWidget("label10"))), typed);
        EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(findWidget("label10"))));
    });
}

TEST(ValidatePanel, EnterInTheEntryValidates)
{
    runWindow([] {
        GtkWidget* entry = findWidget("entry2");
        gtk_entry_set_text(GTK_ENTRY(entry), "1750305120458");
        gtk_widget_activate(entry);
        // An activated button shows itself pressed for a moment before it
        // reports the click.
        EXPECT_TRUE(waitUntil([] { return labelOf("label20") == validMarkup; }));
    });
}

TEST(ModeSwitch, TheFormIsSensitiveOnlyForChosenValues)
{
    runWindow([] {
        EXPECT_TRUE(isActive("radiobutton1"));
        EXPECT_FALSE(isSensitive("alignment1"));
        click("radiobutton2");
        EXPECT_TRUE(isSensitive("alignment1"));
        click("radiobutton2");
        EXPECT_TRUE(isSensitive("alignment1"));
        click("radiobutton1");
        EXPECT_FALSE(isSensitive("alignment1"));
        EXPECT_TRUE(isActive("radiobutton1"));
    });
}

TEST(AboutDialog, ShowsTheSameDialogEachTime)
{
    runWindow([] {
        std::vector<GtkWidget*> shown;
        // The dialog runs a nested loop; a timeout inside it answers the dialog,
        // once with its close button and once with the window's close control.
        const auto answerWith = [&shown](bool closeControl) {
            Glib::signal_timeout().connect_once(
                [&shown, closeControl] {
                    GtkWidget* dialog = findWidget("aboutdialog1");
                    shown.push_back(dialog);
                    if (!dialog)
                        return;
                    if (closeControl)
                        probe::closeWindow(dialog);
                    else
                        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
                },
                50);
        };
        GtkMenuItem* about = GTK_MENU_ITEM(findWidget("imagemenuitem2"));
        answerWith(false);
        gtk_menu_item_activate(about);
        answerWith(true);
        gtk_menu_item_activate(about);

        ASSERT_EQ(shown.size(), 2u);
        ASSERT_NE(shown[0], nullptr);
        EXPECT_EQ(shown[0], shown[1]);
        EXPECT_FALSE(gtk_widget_get_visible(shown[0]));
    });
}

TEST(QuitMenuDeathTest, EndsTheProcessWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runWindow([] { gtk_menu_item_activate(GTK_MENU_ITEM(findWidget("imagemenuitem1"))); }),
                testing::ExitedWithCode(0), "");
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (!probe::holdDisplay())
        return 1;
    // One toolkit initialisation for the whole process: every case builds
    // its own controller, and gtkmm can only be set up once per process.
    Gtk::Main kit(argc, argv);
    return RUN_ALL_TESTS();
}
