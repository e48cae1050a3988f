/*
 * Looks up, measures, closes, points at and photographs windows over one Xlib connection, opened
 * in the constructor and closed in the destructor. A title search walks the window tree from the
 * root and yields an id, which the other calls take as their window. With no connection the search
 * gives 0 and those calls give false. A capture is copied into plain memory, so it stays usable
 * after the window or the connection is gone.
 */
#include "X11Probe.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Xlib reports errors through a process-wide handler; a window that vanished
// between the query and the request is no reason to end a test program.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// XFetchName allocates the text, so it is copied and then released with XFree. A window without a
// title returns false and leaves `title` untouched.
bool titleOf(Display* display, Window window, std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return false;
    title = name;
    XFree(name);
    return true;
}

// Depth-first, testing a window before its children. A depth of 3 from the root reaches
// great-grandchildren, so a client window that a window manager has wrapped in a frame is still
// found.
Window search(Display* display, Window parent, const std::string& title, int depth)
{
    std::string name;
    if (titleOf(display, parent, name) && name == title)
        return parent;
    if (depth == 0)
        return 0;
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
        return 0;
    // A match ends the loop rather than returning, so the child list is still freed below.
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
        found = search(display, children[i], title, depth - 1);
    if (children != nullptr)
        XFree(children);
    return found;
}
}  // namespace

X11Probe::X11Probe()
{
    // Xlib's default handler ends the process on a protocol error; with this one, a failed request
    // shows up in the return value of the call.
    XSetErrorHandler(ignoreErrors);
    _display = reinterpret_cast<_XDisplay*>(XOpenDisplay(nullptr));
}

X11Probe::~X11Probe()
{
    if (_display != nullptr)
        XCloseDisplay(reinterpret_cast<Display*>(_display));
}

unsigned long X11Probe::findWindow(const std::string& title)
{
    Display* display = reinterpret_cast<Display*>(_display);
    if (display == nullptr)
        return 0;
    return search(display, DefaultRootWindow(display), title, 3);
}

// The first search runs before the deadline is looked at, so even a zero timeout tries once.
unsigned long X11Probe::waitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    do
    {
        if (unsigned long window = findWindow(title))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return 0;
}

bool X11Probe::size(unsigned long window, int& width, int& height)
{
    Display* display = reinterpret_cast<Display*>(_display);
    XWindowAttributes attributes;
    if (display == nullptr || XGetWindowAttributes(display, window, &attributes) == 0)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool X11Probe::requestClose(unsigned long window)
{
    Display* display = reinterpret_cast<Display*>(_display);
    if (display == nullptr)
        return false;
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib read the payload as longs, which is why the atom goes into data.l.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the event to the client that created the window. The status
    // tells that the event was sent, not that the window closed.
    Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return sent != 0;
}

bool X11Probe::movePointer(unsigned long window, int x, int y)
{
    Display* display = reinterpret_cast<Display*>(_display);
    if (display == nullptr)
        return false;
    // With None as source the pointer moves wherever it was before; x and y count from the
    // window's top left corner. The flush pushes the buffered request out now.
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XFlush(display);
    return true;
}

bool X11Probe::capture(unsigned long window, Capture& out)
{
    int width = 0, height = 0;
    if (!size(window, width, height))
        return false;
    Display* display = reinterpret_cast<Display*>(_display);
    // The server refuses this for an unmapped window, among others; the result is then null and
    // `out` keeps its old content.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
    {
        // Row-major index: at width 4, pixel (1, 2) lands at 2 * 4 + 1 = 9. The mask drops
        // whatever lies above the 24 colour bits.
        for (int x = 0; x < width; ++x)
            out.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return true;
}

size_t X11Probe::Capture::distinctColours() const
{
    std::set<uint32_t> colours(pixels.begin(), pixels.end());
    return colours.size();
}

bool X11Probe::Capture::writePpm(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (uint32_t pixel : pixels)
    {
        // The casts keep the low byte of each shift: 0x102030 is written as 0x10, 0x20, 0x30.
        unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
    return true;
}
