// Xvfb resets itself whenever its last client disconnects and refuses new
// connections while it does. Many short test programs share one server, so a
// program that starts at such a moment waits a little and tries again, and
// then keeps its connection open: while it lives the server cannot reset
// under the programs it starts. The connection is kept in a variable that
// lives as long as the program, so the leak checker sees it as held, not
// lost.
#pragma once

#include <X11/Xlib.h>
#include <unistd.h>

namespace probe {

inline Display* holdDisplay()
{
    static Display* held = nullptr;
    for (int attempt = 0; attempt < 100 && !held; ++attempt) {
        held = XOpenDisplay(nullptr);
        if (!held)
            usleep(50 * 1000);
    }
    return held;
}

}  // namespace probe
