/*
 * Replaces Xlib's error handler once with one that swallows BadWindow on resource 0 and hands
 * every other error to the handler it displaced.
 */
#include "X11ErrorFilter.h"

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
    if (installed)
        return;
    installed = true;
    previousHandler = XSetErrorHandler(filterErrors);
}
