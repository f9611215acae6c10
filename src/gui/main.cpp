/*
 * Answers the help and version options first; otherwise runs the window and returns its status.
 */
#include <iostream>

#include "commandline.h"
#include "gtkgui.h"

int main(int argc, char* argv[])
{
    if (const auto status = gui::answerOwnOption(argc, argv, std::cout))
        return *status;
    GtkGUI gui(argc, argv);
    return gui.exitStatus();
}
