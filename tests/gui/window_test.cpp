// The real window, loaded from the real data/gui.glade, driven inside its own
// main loop: each case schedules its steps, constructs the controller (which
// shows the window and runs the loop) and closes the window at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gdk/gdkkeysyms.h>
#include <gtkmm.h>

#include "gtkgui.h"
#include "display.h"
#include <cnp/validity.h>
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

// Lets the main loop run until the condition holds, for ten seconds at most.
bool waitUntil(const std::function<bool()>& condition)
{
    // Long enough for an X server on a machine busy with other builds.
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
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

// Every warning or critical message that GLib, GTK or Pango log while a
// watch is on, kept for the test instead of printed. Pango logs through the
// structured writer, past any handler set with g_log_set_handler or
// g_log_set_default_handler, so the watch is the writer itself; it is
// installed before the toolkit logs anything.
std::vector<std::string>* watchedWarnings = nullptr;

GLogWriterOutput recordWarnings(GLogLevelFlags level, const GLogField* fields,
                                gsize fieldCount, gpointer data)
{
    const bool warning = level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING);
    if (!watchedWarnings || !warning)
        return g_log_writer_default(level, fields, fieldCount, data);
    std::string domain, message;
    for (gsize field = 0; field < fieldCount; ++field) {
        const std::string key = fields[field].key;
        const auto* value = static_cast<const char*>(fields[field].value);
        if (key == "GLIB_DOMAIN" && fields[field].length < 0)
            domain = value;
        else if (key == "MESSAGE" && fields[field].length < 0)
            message = value;
    }
    watchedWarnings->push_back(domain + ": " + message);
    return G_LOG_WRITER_HANDLED;
}

class WarningWatch {
public:
    WarningWatch() { watchedWarnings = &seen; }
    ~WarningWatch() { watchedWarnings = nullptr; }
    WarningWatch(const WarningWatch&) = delete;
    WarningWatch& operator=(const WarningWatch&) = delete;

    // What was logged since the last call.
    std::vector<std::string> take() { return std::exchange(seen, {}); }

private:
    std::vector<std::string> seen;
};

const std::vector<const char*> fieldLabels{"label10", "label12", "label14", "label16",
                                           "label18"};

// Lays the labels of the validate panel out as the screen would, which is
// when Pango reads their text, and lets the window redraw.
void layOutValidatePanel()
{
    GtkRequisition size;
    for (const char* id : fieldLabels)
        gtk_widget_size_request(findWidget(id), &size);
    gtk_widget_size_request(findWidget("label20"), &size);
    while (gtk_events_pending())
        gtk_main_iteration();
    gdk_window_process_all_updates();
}

std::vector<std::string> shownFields()
{
    std::vector<std::string> shown;
    for (const char* id : fieldLabels)
        shown.push_back(labelOf(id));
    return shown;
}

// Puts the text on the clipboard and pastes it into the entry, as the
// entry's paste key does, then waits for the entry to take it in.
bool paste(const char* entryId, const std::string& text)
{
    GtkWidget* entry = findWidget(entryId);
    gtk_entry_set_text(GTK_ENTRY(entry), "");
    gtk_clipboard_set_text(gtk_widget_get_clipboard(entry, GDK_SELECTION_CLIPBOARD),
                           text.c_str(), static_cast<gint>(text.size()));
    g_signal_emit_by_name(entry, "paste-clipboard");
    return waitUntil([entry] { return *gtk_entry_get_text(GTK_ENTRY(entry)) != '\0'; });
}

// The picture beside the verdict: where it is opaque (alpha at least half),
// and the relative luminance (WCAG) of its fully opaque pixels, as a
// grayscale screen shows them.
struct IconPicture {
    int width = 0;
    int height = 0;
    std::vector<bool> opaque;  // row by row
    double luminance = 0;

    bool at(int x, int y) const { return opaque[static_cast<std::size_t>(y * width + x)]; }
    bool empty() const { return std::count(opaque.begin(), opaque.end(), true) == 0; }
};

double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminanceOf(double red, double green, double blue)
{
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double contrast(double first, double second)
{
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The verdict icon as shown, or an empty picture when it shows none.
IconPicture verdictIcon()
{
    GtkWidget* icon = findWidget("verdicticon");
    if (!icon || !gtk_widget_get_visible(icon) ||
        gtk_image_get_storage_type(GTK_IMAGE(icon)) != GTK_IMAGE_PIXBUF)
        return {};
    GdkPixbuf* pixbuf = gtk_image_get_pixbuf(GTK_IMAGE(icon));
    if (gdk_pixbuf_get_n_channels(pixbuf) != 4)
        return {};
    IconPicture picture;
    picture.width = gdk_pixbuf_get_width(pixbuf);
    picture.height = gdk_pixbuf_get_height(pixbuf);
    double luminanceSum = 0;
    int fullyOpaque = 0;
    for (int y = 0; y < picture.height; ++y) {
        const guchar* row = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf);
        for (int x = 0; x < picture.width; ++x) {
            const guchar* pixel = row + 4 * x;
            picture.opaque.push_back(pixel[3] >= 128);
            if (pixel[3] == 255) {
                luminanceSum += luminanceOf(pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0);
                ++fullyOpaque;
            }
        }
    }
    picture.luminance = fullyOpaque > 0 ? luminanceSum / fullyOpaque : 0;
    return picture;
}

// How much two pictures of one size cover the same pixels: the pixels
// opaque in both over those opaque in either, 1 for the same shape.
double overlap(const IconPicture& first, const IconPicture& second)
{
    int both = 0;
    int either = 0;
    for (std::size_t i = 0; i < first.opaque.size(); ++i) {
        both += first.opaque[i] && second.opaque[i];
        either += first.opaque[i] || second.opaque[i];
    }
    return either > 0 ? static_cast<double>(both) / either : 0;
}

IconPicture mirrored(const IconPicture& picture, bool leftToRight)
{
    IconPicture mirror = picture;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            mirror.opaque[static_cast<std::size_t>(y * picture.width + x)] =
                leftToRight ? picture.at(picture.width - 1 - x, y) : picture.at(x, picture.height - 1 - y);
    return mirror;
}

// What the icon's outline is, whatever its colour: "cross" for an X, the
// same mirrored either way, opaque in its middle and clear in the middles of
// its sides; "check mark" for a shape that differs from its left-right
// mirror; "other" for any other shape, a disc among them; "" for none.
std::string verdictIconShape()
{
    const IconPicture icon = verdictIcon();
    if (icon.empty())
        return "";
    const bool leftRight = overlap(icon, mirrored(icon, true)) > 0.9;
    const bool topBottom = overlap(icon, mirrored(icon, false)) > 0.9;
    const int w = icon.width;
    const int h = icon.height;
    const bool sidesClear = !icon.at(w / 2, h / 5) && !icon.at(w / 2, h - 1 - h / 5) &&
                            !icon.at(w / 5, h / 2) && !icon.at(w - 1 - w / 5, h / 2);
    if (leftRight && topBottom && icon.at(w / 2, h / 2) && sidesClear)
        return "cross";
    if (overlap(icon, mirrored(icon, true)) < 0.5)
        return "check mark";
    return "other";
}

// The colour behind the validate panel's labels, as the theme paints it.
double backgroundLuminance()
{
    const GdkColor& colour = gtk_widget_get_style(findWidget("main"))->bg[GTK_STATE_NORMAL];
    return luminanceOf(colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0);
}

std::string accessibleNameOf(const char* id)
{
    return atk_object_get_name(gtk_widget_get_accessible(findWidget(id)));
}

GtkRequisition windowRequisition()
{
    GtkRequisition size;
    gtk_widget_size_request(findWidget("main"), &size);
    return size;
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

// A form value that no CNP can carry gives no CNP: the result is emptied
// and the message says which value was refused; the next CNP that can be
// made clears the message.
struct Refused {
    int day, month, year;
    std::string message;
};

TEST(GeneratePanel, ADateNoCnpCanCarryGivesNoCnpAndSaysWhy)
{
    const std::vector<Refused> cases{
        {15, 7, 2100,
         "Anul 2100 nu poate fi scris intr-un CNP: un CNP poate purta doar anii de la 1800 "
         "la 2099."},
        {31, 12, 1799,
         "Anul 1799 nu poate fi scris intr-un CNP: un CNP poate purta doar anii de la 1800 "
         "la 2099."},
        {0, 3, 1975, "Alegeti ziua nasterii in calendar."},
    };
    runWindow([&cases] {
        click("radiobutton2");
        for (const Refused& refused : cases) {
            SCOPED_TRACE(refused.message);
            fillForm(true, 15, 3, 1850, "Cluj", 45);
            click("button1");
            ASSERT_EQ(entryText("entry1"), "3500315120453");
            EXPECT_EQ(labelOf("generatemessage"), "");

            fillForm(true, refused.day, refused.month, refused.year, "Cluj", 45);
            click("button1");
            EXPECT_EQ(entryText("entry1"), "");
            EXPECT_EQ(labelOf("generatemessage"), refused.message);
        }
        // The last years a CNP can carry, either way.
        fillForm(false, 31, 12, 2099, "Cluj", 45);
        click("button1");
        EXPECT_EQ(entryText("entry1").substr(0, 7), "6991231");
        EXPECT_EQ(labelOf("generatemessage"), "");
        fillForm(false, 1, 1, 1800, "Cluj", 45);
        click("button1");
        EXPECT_EQ(entryText("entry1").substr(0, 7), "4000101");
    });
}

// The day is judged against the month and year just chosen, not against the
// date chosen before.
struct DatePair {
    int firstDay, firstMonth, firstYear;
    int day, month, year;
    const char* cnp;
};

TEST(GeneratePanel, TheNewDateCountsNotTheOneBefore)
{
    const std::vector<DatePair> cases{
        {30, 4, 1990, 31, 5, 1990, "1900531120452"},
        {28, 2, 1999, 29, 2, 2000, "5000229120458"},
    };
    runWindow([&cases] {
        click("radiobutton2");
        for (const DatePair& pair : cases) {
            SCOPED_TRACE(pair.cnp);
            fillForm(true, pair.firstDay, pair.firstMonth, pair.firstYear, "Cluj", 45);
            click("button1");
            fillForm(true, pair.day, pair.month, pair.year, "Cluj", 45);
            click("button1");
            EXPECT_EQ(entryText("entry1"), pair.cnp);
        }
    });
}

struct CalendarDate {
    unsigned day, month, year;  // month counted from 1
    bool operator==(const CalendarDate& other) const
    {
        return day == other.day && month == other.month && year == other.year;
    }
};

std::ostream& operator<<(std::ostream& out, const CalendarDate& date)
{
    return out << date.day << "." << date.month << "." << date.year;
}

CalendarDate calendarDate()
{
    CalendarDate date{};
    gtk_calendar_get_date(GTK_CALENDAR(findWidget("calendar1")), &date.year, &date.month,
                          &date.day);
    ++date.month;
    return date;
}

double birthYear()
{
    return gtk_spin_button_get_value(GTK_SPIN_BUTTON(findWidget("yearspinbutton")));
}

void setBirthYear(double year)
{
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(findWidget("yearspinbutton")), year);
}

void showOnCalendar(unsigned day, unsigned month, unsigned year)
{
    GtkCalendar* calendar = GTK_CALENDAR(findWidget("calendar1"));
    gtk_calendar_select_month(calendar, month - 1, year);
    gtk_calendar_select_day(calendar, day);
}

TEST(GeneratePanel, TheYearSpinButtonAndTheCalendarMoveTogether)
{
    runWindow([] {
        EXPECT_EQ(calendarDate(), (CalendarDate{8, 7, 1992}));
        EXPECT_EQ(birthYear(), 1992);

        setBirthYear(1950);
        EXPECT_EQ(calendarDate(), (CalendarDate{8, 7, 1950}));

        showOnCalendar(5, 3, 1975);
        EXPECT_EQ(birthYear(), 1975);

        // 29 February of a year without one becomes the 28th.
        showOnCalendar(29, 2, 2000);
        setBirthYear(1999);
        EXPECT_EQ(calendarDate(), (CalendarDate{28, 2, 1999}));

        // The spin button holds only years a CNP can carry; the calendar
        // keeps the year the user moved it to, and a CNP for it is refused.
        showOnCalendar(15, 7, 2100);
        EXPECT_EQ(birthYear(), 2099);
        EXPECT_EQ(calendarDate(), (CalendarDate{15, 7, 2100}));
        click("radiobutton2");
        click("button1");
        EXPECT_EQ(entryText("entry1"), "");

        setBirthYear(1800);
        EXPECT_EQ(calendarDate(), (CalendarDate{15, 7, 1800}));
        click("button1");
        EXPECT_EQ(entryText("entry1").substr(0, 7), "3000715");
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
        // Codes given today beside the 48 counties: 70 any county (a real
        // CNP of 2024), 80 to 83 abroad. They read "Eroare" before, beside
        // "CNP valid!".
        {"6010720709549", "<span foreground=\"#F52887\">Feminin</span>", "20 Iulie 2001",
         "Orice judet", "954", true},
        {"1800101801147", "<span foreground=\"#0000FF\">Masculin</span>", "01 Ianuarie 1980",
         "Strainatate", "114", true},
        {"1800101831149", "<span foreground=\"#0000FF\">Masculin</span>", "01 Ianuarie 1980",
         "Strainatate", "114", true},
        // 47 to 50 keep the window's "Eroare".
        {"1800101471141", "<span foreground=\"#0000FF\">Masculin</span>", "01 Ianuarie 1980",
         "Eroare", "114", true},
        {"1800101501143", "<span foreground=\"#0000FF\">Masculin</span>", "01 Ianuarie 1980",
         "Eroare", "114", true},
        // The window keeps its first-digit table for 7, 8 and 9: "19" and
        // the sex by parity; the verdict is the library's.
        {"8000229400014", "<span foreground=\"#F52887\">Feminin</span>", "29 Februarie 1900",
         "Bucuresti", "001", true},
        {"9050131400017", "<span foreground=\"#0000FF\">Masculin</span>", "31 Ianuarie 1905",
         "Bucuresti", "001", true},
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

// A text of the wrong length has no fields: those of the CNP validated
// before are cleared, "label10" shows the text judged, and the reason says
// why it is not a CNP.
struct WrongLength {
    std::string typed;
    std::string judged;
    std::string reason;
};

TEST(ValidatePanel, WrongLengthClearsTheFieldsAndSaysWhy)
{
    const std::vector<WrongLength> cases{
        {"", "", "Nu este scris niciun CNP: un CNP are 13 cifre."},
        {"175030512045", "175030512045", "Are 12 caractere, iar un CNP are 13 cifre."},
        {"17503051204580", "17503051204580", "Are 14 caractere, iar un CNP are 13 cifre."},
        {"1", "1", "Are un singur caracter, iar un CNP are 13 cifre."},
        // 13 characters, 14 bytes: the s-comma is what is wrong.
        {"175030512045\xc8\x99", "175030512045\xc8\x99",
         "Caracterul 13, \"\xc8\x99\", nu este o cifra."},
        // "1a7i5s0t30512" with a-breve, i-circumflex, s- and t-comma:
        // 13 characters, 17 bytes.
        {"1\xc4\x83" "7\xc3\xae" "5\xc8\x99" "0\xc8\x9b" "30512",
         "1\xc4\x83" "7\xc3\xae" "5\xc8\x99" "0\xc8\x9b" "30512",
         "Caracterul 2, \"\xc4\x83\", nu este o cifra."},
        // An emoji last: 13 characters, 16 bytes.
        {"175030512045\xf0\x9f\x98\x80", "175030512045\xf0\x9f\x98\x80",
         "Caracterul 13, \"\xf0\x9f\x98\x80\", nu este o cifra."},
        // Markup is judged as text, without its spaces.
        {"<span foreground=\"red\">1750305120458</span>",
         "<spanforeground=\"red\">1750305120458</span>",
         "Are 42 de caractere, iar un CNP are 13 cifre."},
    };
    runWindow([&cases] {
        WarningWatch warnings;
        for (const WrongLength& expected : cases) {
            SCOPED_TRACE("\"" + expected.typed + "\"");
            ASSERT_EQ(validate("1750305120458"), validMarkup);
            EXPECT_EQ(validate(expected.typed.c_str()), invalidMarkup);
            EXPECT_EQ(gtk_label_get_text(GTK_LABEL(findWidget("label10"))), expected.judged);
            EXPECT_EQ(shownFields(), (std::vector<std::string>{expected.judged, "", "", "", ""}));
            EXPECT_EQ(labelOf("reasonlabel"), expected.reason);
            EXPECT_EQ(verdictIconShape(), "cross");
            layOutValidatePanel();
            EXPECT_EQ(warnings.take(), std::vector<std::string>{});
        }
    });
}

// The reason line names the first rule that fails, with its facts, in the
// normal text colour; for a valid CNP it says that every rule holds.
struct Reason {
    const char* typed;
    const char* reason;
};

TEST(ValidatePanel, TheReasonNamesTheFirstBrokenRuleWithItsFacts)
{
    const std::vector<Reason> cases{
        {"1750305120458",
         "Toate regulile sunt respectate: data nasterii exista, iar cifra de control este "
         "corecta."},
        {"175030512045", "Are 12 caractere, iar un CNP are 13 cifre."},
        {"17503O5120458", "Caracterul 6, \"O\", nu este o cifra."},
        {"0750305120458", "Prima cifra este 0, care nu arata nici sexul, nici secolul nasterii."},
        {"1751305120458", "Luna 13 nu exista: lunile merg de la 01 la 12."},
        {"1750300120458", "Ziua 00 nu exista: zilele incep de la 01."},
        {"1000229400011",
         "Data 29 Februarie 1900 nu exista: Februarie 1900 are 28 de zile."},
        {"1900431120451", "Data 31 Aprilie 1990 nu exista: Aprilie 1990 are 30 de zile."},
        {"1750305120459", "Cifra de control este 9, dar ar trebui sa fie 8."},
    };
    runWindow([&cases] {
        for (const Reason& expected : cases) {
            SCOPED_TRACE(expected.typed);
            const bool valid = validate(expected.typed) == validMarkup;
            EXPECT_EQ(labelOf("reasonlabel"), expected.reason);
            EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(findWidget("reasonlabel"))));
            EXPECT_EQ(verdictIconShape(), valid ? "check mark" : "cross");
        }
    });
}

// The verdict read without colour, as on a grayscale screen or by someone
// who does not tell green from red: "CNP valid!" is the designed #00FF00 on
// the window's grey, next to nothing in luminance. The icon beside it says
// the verdict by its outline, a check mark or a cross, dark enough to stand
// out from the window (3:1 at least, the contrast a graphic needs to be
// seen), and names it to a screen reader; the reason line says it in words.
TEST(ValidatePanel, TheVerdictIsToldWithoutColour)
{
    runWindow([] {
        EXPECT_EQ(verdictIconShape(), "");  // nothing judged yet

        ASSERT_EQ(validate("1750305120458"), validMarkup);
        const IconPicture valid = verdictIcon();
        EXPECT_EQ(verdictIconShape(), "check mark");
        EXPECT_EQ(accessibleNameOf("verdicticon"), "CNP valid");

        ASSERT_EQ(validate("1750305120459"), invalidMarkup);
        const IconPicture invalid = verdictIcon();
        EXPECT_EQ(verdictIconShape(), "cross");
        EXPECT_EQ(accessibleNameOf("verdicticon"), "CNP invalid");

        ASSERT_FALSE(valid.empty());
        ASSERT_FALSE(invalid.empty());
        ASSERT_EQ(valid.width, invalid.width);
        ASSERT_EQ(valid.height, invalid.height);
        EXPECT_GE(valid.width, 16);
        // Two shapes, not one shape in two colours.
        EXPECT_LT(overlap(valid, invalid), 0.5);
        const double background = backgroundLuminance();
        EXPECT_GE(contrast(valid.luminance, background), 3.0);
        EXPECT_GE(contrast(invalid.luminance, background), 3.0);

        // The same picture for every valid text, and for every invalid one.
        ASSERT_EQ(validate("2850315120451"), validMarkup);
        EXPECT_EQ(overlap(verdictIcon(), valid), 1.0);
        ASSERT_EQ(validate("17503"), invalidMarkup);
        EXPECT_EQ(overlap(verdictIcon(), invalid), 1.0);
    });
}

// Copying a CNP from a spreadsheet cell, a terminal line or a printed form
// brings spaces, tabs, line ends or dashes along; they are dropped before
// judging, and the entry keeps what was typed.
TEST(ValidatePanel, SpacesTabsLineEndsAndDashesAreDroppedBeforeJudging)
{
    const std::vector<std::string> typed{
        " 1750305120458", "1750305120458 ", "\t1750305120458", "1750305120458\r\n",
        "175 030 512 0458", "1-750305-120458", " 1 7 5\t0-3-0 5 1 2 0 4 5 8 ",
    };
    runWindow([&typed] {
        for (const std::string& text : typed) {
            SCOPED_TRACE("\"" + text + "\"");
            ASSERT_EQ(validate("0000000000000"), invalidMarkup);
            EXPECT_EQ(validate(text.c_str()), validMarkup);
            EXPECT_EQ(entryText("entry2"), text);
            EXPECT_EQ(shownFields(),
                      (std::vector<std::string>{"1750305120458",
                                                "<span foreground=\"#0000FF\">Masculin</span>",
                                                "05 Martie 1975", "Cluj", "045"}));
        }
        // Pasted from a word processor or a web page: no-break spaces,
        // Unicode dashes, the minus sign. Before, a no-break space after the
        // digits showed "CNP introdus: 1750305120458" beside "Are 14 caractere".
        for (const std::string& pasted :
             {std::string("1750305120458\u00A0"), std::string("1750305\u202F120458"),
              std::string("1750\u2013305\u2014120\u2212458"), std::string("\u2010\u2011\u2012\u2015" "1750305120458")}) {
            SCOPED_TRACE("\"" + pasted + "\"");
            ASSERT_EQ(validate("0000000000000"), invalidMarkup);
            EXPECT_EQ(validate(pasted.c_str()), validMarkup);
            EXPECT_EQ(labelOf("label10"), "1750305120458");
        }
        // Pasted from a terminal, with the line's end.
        ASSERT_TRUE(paste("entry2", "2850315120451\n"));
        EXPECT_EQ(entryText("entry2"), "2850315120451\n");
        click("button3");
        EXPECT_EQ(labelOf("label20"), validMarkup);
        EXPECT_EQ(labelOf("label10"), "2850315120451");
    });
}

// A text of 13 bytes is decoded field by field at byte positions, whatever
// the bytes are. A field that cuts a character of two or four bytes shows
// each byte of the broken piece as U+FFFD; whole characters stay as typed.
// Nothing typed is read as markup, and the toolkit has nothing to warn about.
struct ThirteenBytes {
    std::string typed;
    std::string sexMarkup;
    std::string birthDate;
    std::string county;
    std::string registryNumber;
};

TEST(ValidatePanel, AnyThirteenBytesAreDecodedByPositionAndShownAsText)
{
    const std::string replaced = "\xef\xbf\xbd";  // U+FFFD
    const std::string maleMarkup = "<span foreground=\"#0000FF\">Masculin</span>";
    const std::string femaleMarkup = "<span foreground=\"#F52887\">Feminin</span>";
    const std::string noSexMarkup = "<span foreground=\"#F52887\">Eroare</span>";
    const std::string aBreve = "\xc4\x83", iCircumflex = "\xc3\xae";
    const std::string sComma = "\xc8\x99", tComma = "\xc8\x9b";
    const std::string emoji = "\xf0\x9f\x98\x80";  // U+1F600
    const std::vector<ThirteenBytes> cases{
        // 12 characters: MM, "4" and the first byte of s-comma, reads as 4;
        // DD is the second byte and a "1".
        {"1234" + sComma + "1234567", maleMarkup, replaced + "1 Aprilie 1923", "Ilfov", "456"},
        // 9 characters, every field but NNN cut out of the letters: S, MM
        // and JJ read as 0; YY and DD are each two broken pieces.
        {aBreve + iCircumflex + sComma + tComma + "12345", noSexMarkup,
         replaced + replaced + " Eroare 19" + replaced + replaced, "Eroare", "234"},
        // 11 characters: JJ is a-breve, NNN holds i-circumflex whole.
        {"1750305" + aBreve + iCircumflex + "45", maleMarkup, "05 Martie 1975", "Eroare",
         iCircumflex + "4"},
        // 9 characters: YY is s-comma whole, MM "7" and half of t-comma
        // reads as 7, DD is the other half and a "5".
        {"1" + sComma + "7" + tComma + "5" + aBreve + "0" + iCircumflex + "3", maleMarkup,
         replaced + "5 Iulie 19" + sComma, "Eroare", "0" + iCircumflex},
        // A four-byte emoji split between DD and JJ.
        {"17503" + emoji + "1204", maleMarkup, replaced + replaced + " Martie 1975", "Eroare",
         "120"},
        // The emoji first: S and half of YY; MM is its last byte and a "1".
        {emoji + "175030512", noSexMarkup, "75 Eroare 19" + replaced + replaced, "Arges", "051"},
        // Markup that would parse, and markup that would not.
        {"<b>123456</b>", noSexMarkup, "34 Decembrie 19b>", "Eroare", "</b"},
        {"2&#0;<i>12345", femaleMarkup, "<i Eroare 19&#", "Eroare", "234"},
    };
    runWindow([&cases] {
        WarningWatch warnings;
        for (const ThirteenBytes& expected : cases) {
            SCOPED_TRACE("\"" + expected.typed + "\"");
            ASSERT_EQ(expected.typed.size(), 13u);
            EXPECT_EQ(validate(expected.typed.c_str()), invalidMarkup);
            GtkLabel* typed = GTK_LABEL(findWidget("label10"));
            EXPECT_EQ(gtk_label_get_text(typed), expected.typed);
            EXPECT_FALSE(gtk_label_get_use_markup(typed));
            EXPECT_EQ(labelOf("label12"), expected.sexMarkup);
            EXPECT_EQ(labelOf("label14"), expected.birthDate);
            EXPECT_EQ(labelOf("label16"), expected.county);
            EXPECT_EQ(labelOf("label18"), expected.registryNumber);
            layOutValidatePanel();
            EXPECT_EQ(warnings.take(), std::vector<std::string>{});
        }
    });
}

// GTK 2's entry holds at most 65,534 bytes: a longer paste is cut there, at
// a character boundary, and the user sees its beginning in the entry. That
// is still not 13 bytes: the fields are cleared and the reason counts the
// characters. The judged text is shown cut short, so the window keeps its
// size.
TEST(ValidatePanel, AHugePasteIsCutByTheEntryAndJudgedAsTheWrongLength)
{
    const auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int time = 0; time < times; ++time)
            text += piece;
        return text;
    };
    struct Paste {
        std::string text;
        std::string kept;
        std::string reason;
    };
    const std::vector<Paste> pastes{
        {repeated("7", 100000), repeated("7", 65534),
         "Are 65534 de caractere, iar un CNP are 13 cifre."},
        {repeated("\xc8\x99", 100000), repeated("\xc8\x99", 32767),
         "Are 32767 de caractere, iar un CNP are 13 cifre."},
    };
    runWindow([&pastes] {
        const GtkRequisition before = windowRequisition();
        WarningWatch warnings;
        for (const Paste& pasted : pastes) {
            SCOPED_TRACE(pasted.text.substr(0, 2));
            ASSERT_EQ(validate("1750305120458"), validMarkup);
            ASSERT_TRUE(paste("entry2", pasted.text));
            EXPECT_EQ(entryText("entry2"), pasted.kept);
            click("button3");
            EXPECT_EQ(labelOf("label20"), invalidMarkup);
            EXPECT_EQ(shownFields(), (std::vector<std::string>{pasted.kept, "", "", "", ""}));
            EXPECT_EQ(labelOf("reasonlabel"), pasted.reason);
            layOutValidatePanel();
            EXPECT_EQ(warnings.take(), std::vector<std::string>{});
            const GtkRequisition after = windowRequisition();
            EXPECT_EQ(after.width, before.width);
            EXPECT_EQ(after.height, before.height);
        }
    });
}

// The watch above is only worth its silence if it hears what GTK and Pango
// say about text they cannot show.
TEST(WarningWatch, HearsTheToolkitWarnAboutBrokenTextAndMarkup)
{
    runWindow([] {
        WarningWatch warnings;
        gtk_label_set_markup(GTK_LABEL(findWidget("label16")), "<b>Cluj");
        layOutValidatePanel();
        const std::vector<std::string> markup = warnings.take();
        ASSERT_EQ(markup.size(), 1u);
        EXPECT_NE(markup[0].find("markup"), std::string::npos) << markup[0];

        gtk_label_set_text(GTK_LABEL(findWidget("label16")), "Cluj\xc8");
        layOutValidatePanel();
        const std::vector<std::string> utf8 = warnings.take();
        ASSERT_EQ(utf8.size(), 1u);
        EXPECT_NE(utf8[0].find("UTF-8"), std::string::npos) << utf8[0];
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

// A screen reader names a control by its accessible name, which GTK 2 does
// not take from a caption, and finds its caption through the caption's
// mnemonic widget (reported as "labelled by").
struct Captioned {
    const char* control;
    const char* caption;
    const char* name;
};

std::string accessibleName(const char* id)
{
    const char* name = atk_object_get_name(gtk_widget_get_accessible(findWidget(id)));
    return name ? name : "";
}

bool isLabelledBy(const char* id, const char* captionId)
{
    AtkRelationSet* relations = atk_object_ref_relation_set(gtk_widget_get_accessible(findWidget(id)));
    AtkRelation* labelledBy = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY);
    bool found = false;
    if (labelledBy) {
        GPtrArray* targets = atk_relation_get_target(labelledBy);
        AtkObject* caption = gtk_widget_get_accessible(findWidget(captionId));
        for (guint i = 0; i < targets->len; ++i)
            found = found || g_ptr_array_index(targets, i) == caption;
    }
    g_object_unref(relations);
    return found;
}

TEST(Accessibility, EveryEntrySpinButtonComboAndTheCalendarIsNamedAndCaptioned)
{
    const std::vector<Captioned> cases{
        {"entry2", "label7", "CNP de validat"},
        {"entry1", "generatedlabel", "CNP generat"},
        {"spinbutton1", "label5", "Numar registru"},
        {"yearspinbutton", "yearlabel", "Anul nasterii"},
        {"combobox1", "label4", "Judet"},
        {"calendar1", "label3", "Data nasterii: 8 Iulie 1992"},
    };
    runWindow([&cases] {
        for (const Captioned& expected : cases) {
            SCOPED_TRACE(expected.control);
            EXPECT_EQ(accessibleName(expected.control), expected.name);
            EXPECT_EQ(gtk_label_get_mnemonic_widget(GTK_LABEL(findWidget(expected.caption))),
                      findWidget(expected.control));
        }
        // The county list's popup is met as a menu of its own.
        const char* popup = atk_object_get_name(
            gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(findWidget("combobox1"))));
        EXPECT_STREQ(popup, "Judet");
    });
}

TEST(Accessibility, TheCalendarsNameFollowsTheChosenDate)
{
    runWindow([] {
        showOnCalendar(5, 3, 1975);
        EXPECT_EQ(accessibleName("calendar1"), "Data nasterii: 5 Martie 1975");
        setBirthYear(1950);
        EXPECT_EQ(accessibleName("calendar1"), "Data nasterii: 5 Martie 1950");
        gtk_calendar_select_day(GTK_CALENDAR(findWidget("calendar1")), 0);
        EXPECT_EQ(accessibleName("calendar1"), "Data nasterii: nicio zi aleasa in Martie 1950");
    });
}

// A screen reader walks a container's children in the order the container
// gives them: caption, then its value, top row first.
TEST(Accessibility, TheValidatePanelReadsCaptionThenValueTopRowFirst)
{
    const std::vector<std::string> readingOrder{
        "label9",  "label10", "label11", "label12",   "label13",       "label14",
        "label15", "label16", "label17", "label18",   "label19",       "verdictbox",
        "reasoncaption", "reasonlabel",
    };
    runWindow([&readingOrder] {
        std::vector<std::string> children;
        GList* list = gtk_container_get_children(GTK_CONTAINER(findWidget("table2")));
        for (GList* child = list; child; child = child->next)
            children.emplace_back(gtk_buildable_get_name(GTK_BUILDABLE(child->data)));
        g_list_free(list);
        EXPECT_EQ(children, readingOrder);

        for (std::size_t row = 0; row + 1 < readingOrder.size(); row += 2) {
            const std::string value =
                readingOrder[row + 1] == "verdictbox" ? "label20" : readingOrder[row + 1];
            EXPECT_TRUE(isLabelledBy(value.c_str(), readingOrder[row].c_str())) << value;
        }
    });
}

// Every mnemonic of the window, menus included, by the widget that shows it.
void collectMnemonics(GtkWidget* widget, std::vector<std::pair<std::string, guint>>* found);

void collectChildMnemonics(GtkWidget* child, gpointer found)
{
    collectMnemonics(child, static_cast<std::vector<std::pair<std::string, guint>>*>(found));
}

void collectMnemonics(GtkWidget* widget, std::vector<std::pair<std::string, guint>>* found)
{
    if (GTK_IS_LABEL(widget)) {
        const guint key = gtk_label_get_mnemonic_keyval(GTK_LABEL(widget));
        if (key != GDK_VoidSymbol) {
            // A button's or a menu item's label is named after its owner.
            GtkWidget* owner = gtk_buildable_get_name(GTK_BUILDABLE(widget))
                                   ? widget
                                   : gtk_widget_get_parent(widget);
            found->emplace_back(gtk_buildable_get_name(GTK_BUILDABLE(owner)),
                                gdk_keyval_to_lower(key));
        }
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), collectChildMnemonics, found);
    if (GTK_IS_MENU_ITEM(widget)) {
        if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)))
            collectMnemonics(submenu, found);
    }
}

TEST(Keyboard, CaptionsButtonsAndRadioButtonsHaveMnemonicsNoTwoAlike)
{
    const std::set<std::string> withMnemonic{
        "menuitem1",   "menuitem2",    "imagemenuitem1", "imagemenuitem2", "radiobutton1",
        "radiobutton2", "masc",        "fem",            "yearlabel",      "label3",
        "label4",      "label5",       "button2",        "button1",        "generatedlabel",
        "label7",      "button3",
    };
    runWindow([&withMnemonic] {
        std::vector<std::pair<std::string, guint>> mnemonics;
        collectMnemonics(findWidget("main"), &mnemonics);
        std::set<std::string> owners;
        std::set<guint> keys;
        for (const auto& [owner, key] : mnemonics) {
            EXPECT_TRUE(keys.insert(key).second) << owner << ": " << gdk_keyval_name(key);
            owners.insert(owner);
        }
        EXPECT_EQ(owners, withMnemonic);
    });
}

// Tab moves through the controls as they are laid out: the generate panel
// top to bottom, then the validate panel.
TEST(Keyboard, TabFollowsTheLayout)
{
    const std::vector<std::string> tabOrder{
        "radiobutton2", "masc", "yearspinbutton", "calendar1", "combobox1", "spinbutton1",
        "button2", "button1", "entry1", "entry2", "button3",
    };
    runWindow([&tabOrder] {
        click("radiobutton2");
        GtkWidget* window = findWidget("main");
        // Tab moves by the places the widgets are given: on a busy X
        // server they come with the window's mapping, after the first idle.
        ASSERT_TRUE(waitUntil([window] { return GTK_WIDGET_MAPPED(window) != 0; }));
        while (gtk_events_pending())
            gtk_main_iteration();
        gtk_widget_grab_focus(findWidget("radiobutton2"));
        std::vector<std::string> visited{"radiobutton2"};
        for (std::size_t step = 1; step < tabOrder.size(); ++step) {
            gtk_widget_child_focus(window, GTK_DIR_TAB_FORWARD);
            GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(window));
            // A combo box takes the focus through the button inside it.
            while (focused && !gtk_buildable_get_name(GTK_BUILDABLE(focused)))
                focused = gtk_widget_get_parent(focused);
            visited.emplace_back(focused ? gtk_buildable_get_name(GTK_BUILDABLE(focused)) : "");
        }
        EXPECT_EQ(visited, tabOrder);
    });
}

TEST(Layout, TheWindowIsResizableFitsASmallScreenAndGivesTheSpaceToThePanels)
{
    runWindow([] {
        GtkWidget* window = findWidget("main");
        EXPECT_TRUE(gtk_window_get_resizable(GTK_WINDOW(window)));
        // Room for a title bar and a desktop panel on a 1024x768 screen.
        const GtkRequisition minimum = windowRequisition();
        EXPECT_LE(minimum.width, 1024);
        EXPECT_LE(minimum.height, 768 - 2 * 32);

        gtk_window_resize(GTK_WINDOW(window), minimum.width + 200, minimum.height + 100);
        ASSERT_TRUE(waitUntil([window, minimum] {
            return window->allocation.width == minimum.width + 200 &&
                   window->allocation.height == minimum.height + 100;
        }));
        while (gtk_events_pending())
            gtk_main_iteration();
        // Both panels take the extra space; the 12-pixel border and gap stay.
        const GtkAllocation generate = findWidget("frame1")->allocation;
        const GtkAllocation validate = findWidget("frame2")->allocation;
        EXPECT_EQ(generate.width + validate.width + 3 * 12, window->allocation.width);
        EXPECT_EQ(generate.x, 12);
        EXPECT_EQ(validate.x + validate.width + 12, window->allocation.width);
        EXPECT_EQ(generate.y + generate.height + 12, window->allocation.height);
        EXPECT_EQ(validate.height, generate.height);
    });
}

// The hint and the reason are read in the normal text colour, not greyed.
TEST(Layout, TheHintAndTheReasonAreNormalText)
{
    runWindow([] {
        validate("1750305120459");
        for (const char* id : {"label21", "reasonlabel"}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(isSensitive(id));
            EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(findWidget(id))));
        }
    });
}

TEST(QuitKeyDeathTest, CtrlQEndsTheProcessWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runWindow([] {
                    GtkWidget* window = findWidget("main");
                    GdkEvent* press = gdk_event_new(GDK_KEY_PRESS);
                    press->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
                    press->key.send_event = TRUE;
                    press->key.keyval = GDK_q;
                    press->key.state = GDK_CONTROL_MASK;
                    GdkKeymapKey* keys = nullptr;
                    gint count = 0;
                    if (gdk_keymap_get_entries_for_keyval(nullptr, GDK_q, &keys, &count)) {
                        press->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
                        g_free(keys);
                    }
                    gtk_main_do_event(press);
                    gdk_event_free(press);
                }),
                testing::ExitedWithCode(0), "");
}

TEST(QuitMenuDeathTest, EndsTheProcessWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runWindow([] { gtk_menu_item_activate(GTK_MENU_ITEM(findWidget("imagemenuitem1"))); }),
                testing::ExitedWithCode(0), "");
}

int main(int argc, char** argv)
{
    g_log_set_writer_func(recordWarnings, nullptr, nullptr);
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
