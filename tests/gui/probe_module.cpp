// A GTK module that the out-of-process tests and the start-up benchmark load
// into a real program with GTK_MODULES=<path of this library>. It waits for
// the first map of the window "main" and then does what CNP_PROBE says:
//
//   startup         print the monotonic clock in nanoseconds and exit 0 at once
//   close           close "main" with its close control
//   validate:TEXT   type TEXT into "entry2", press "button3", print the
//                   result labels one per line as "labelN=markup" (or
//                   "labelN missing"), then close "main"
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <gtk/gtk.h>
#include <unistd.h>

#include "widget_finder.h"

namespace {

const char* const validatePrefix = "validate:";

// What to do once "main" is mapped, from CNP_PROBE.
std::string action;

void printStartupTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    _exit(0);
}

void validate(const char* text)
{
    gtk_entry_set_text(GTK_ENTRY(probe::findWidget("entry2")), text);
    gtk_button_clicked(GTK_BUTTON(probe::findWidget("button3")));
    for (const char* id : {"label10", "label12", "label14", "label16", "label18", "label20"}) {
        if (probe::findWidget(id))
            std::printf("%s=%s\n", id, probe::labelOf(id).c_str());
        else
            std::printf("%s missing\n", id);
    }
    std::fflush(stdout);
}

gboolean act(gpointer)
{
    if (action.rfind(validatePrefix, 0) == 0)
        validate(action.c_str() + std::strlen(validatePrefix));
    probe::closeWindow(probe::findWidget("main"));
    return FALSE;
}

gboolean onMapEvent(GSignalInvocationHint*, guint, const GValue* values, gpointer)
{
    GtkWidget* widget = GTK_WIDGET(g_value_get_object(&values[0]));
    const char* name = gtk_buildable_get_name(GTK_BUILDABLE(widget));
    if (!GTK_IS_WINDOW(widget) || !name || std::strcmp(name, "main") != 0)
        return TRUE;
    if (action == "startup")
        printStartupTime();
    g_idle_add(act, nullptr);
    return FALSE;  // only the first map counts
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***)
{
    const char* requested = g_getenv("CNP_PROBE");
    if (!requested)
        return;
    action = requested;
    // The widget class registers its signals when first used.
    g_type_class_ref(GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(g_signal_lookup("map-event", GTK_TYPE_WIDGET), 0, onMapEvent,
                               nullptr, nullptr);
}
