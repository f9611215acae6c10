// Column record of the county list ("liststore1"): one text column, the
// county name, at index 0, which is the column the combo box shows.
#pragma once

#include <gtkmm/treemodelcolumn.h>

class ModelColumns : public Gtk::TreeModelColumnRecord {
public:
    ModelColumns() { add(countyName); }

    Gtk::TreeModelColumn<Glib::ustring> countyName;
};
