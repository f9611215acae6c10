// Xvfb resets itself whenever its last client disconnects and refuses new
// connections while it does. Many short test programs share one server, so a
// program that starts at such a moment waits a little and tries again, and
// then keeps its connection open: while it lives the server cannot reset
// under the programs it starts.
#pragma once

#include <X11/Xlib.h>
#include <unistd.h>

namespace probe {

inline Display* holdDisplay()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        usleep(50 * 1000);
    }
    return nullptr;
}

}  // namespace probe
