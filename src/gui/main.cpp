#include "gtkgui.h"

int main(int argc, char* argv[])
{
    GtkGUI gui(argc, argv);
    return gui.exitStatus();
}
