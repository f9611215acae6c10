/*
 * Searches the visible toplevel windows depth-first for the first widget whose builder name equals
 * an id. searchIn and searchChildren call each other and share one Search record; once its found
 * field is set, the walk stops. closeWindow and labelOf rely on that search.
 */
#include "widget_finder.h"

#include <cstring>

namespace probe {

namespace {

struct Search {
    const char* id;
    GtkWidget* found;
};

void searchIn(GtkWidget* widget, gpointer data);

void searchChildren(GtkWidget* widget, Search* search)
{
    // forall also visits a container's internal children. A menu item's submenu is not one of its
    // children, so it is followed separately.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), searchIn, search);
    if (GTK_IS_MENU_ITEM(widget)) {
        if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)))
            searchIn(submenu, search);
    }
}

void searchIn(GtkWidget* widget, gpointer data)
{
    auto* search = static_cast<Search*>(data);
    // Once a match is found, the remaining sibling calls made by forall return at once.
    if (search->found)
        return;
    const char* name = gtk_buildable_get_name(GTK_BUILDABLE(widget));
    if (name && std::strcmp(name, search->id) == 0) {
        search->found = widget;
        return;
    }
    searchChildren(widget, search);
}

}  // namespace

GtkWidget* findWidget(const char* id)
{
    Search search{id, nullptr};
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item && !search.found; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (gtk_widget_get_visible(window))
            searchIn(window, &search);
    }
    g_list_free(toplevels);
    return search.found;
}

void closeWindow(GtkWidget* window)
{
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // gdk_event_free drops a reference to the event's window, so one is taken here to balance it.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

std::string labelOf(const char* id)
{
    GtkWidget* label = findWidget(id);
    // An absent label and an empty one both give empty text.
    return label ? gtk_label_get_label(GTK_LABEL(label)) : "";
}

}  // namespace probe
