/*
 * Checks that an X display can be opened, and puts a filter in front of Xlib's process-wide error
 * handler.
 */
#include "X11Support.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <X11/Xlib.h>

namespace
{
XErrorHandler previousHandler = nullptr;
bool installed = false;

int filterErrors(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->resourceid == 0)
        return 0;
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}
}  // namespace

void installX11ErrorFilter()
{
    // A second installation would store filterErrors as its own previous handler, and a passed-on
    // error would then recurse without end.
    if (installed)
        return;
    installed = true;
    previousHandler = XSetErrorHandler(filterErrors);
}

void requireDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        // An unset and an empty DISPLAY give the same message; another value is quoted.
        const char* name = std::getenv("DISPLAY");
        throw std::runtime_error(std::string("[Korvane] Cannot open the display ") +
                                 (name != nullptr && *name != '\0' ? std::string("'") + name + "'"
                                                                   : std::string("(DISPLAY is not set)")) +
                                 ": the game needs a graphical desktop.");
    }
    XCloseDisplay(display);
}
