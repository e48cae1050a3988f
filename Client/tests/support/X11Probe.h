#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Looks at the windows of the current DISPLAY the way a player's desktop
// would: finds a window by title, reads its size, asks it to close and
// captures its pixels.
class X11Probe
{
public:
    X11Probe();
    ~X11Probe();

    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    bool ok() const { return _display != nullptr; }

    // The top-level window with exactly this title, waiting up to the timeout; 0 when none.
    unsigned long waitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    unsigned long findWindow(const std::string& title);
    bool size(unsigned long window, int& width, int& height);
    // The polite close a window manager sends (WM_DELETE_WINDOW).
    bool requestClose(unsigned long window);
    // Moves the pointer to a point of the window, as a player's mouse would.
    bool movePointer(unsigned long window, int x, int y);

    struct Capture
    {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
        size_t distinctColours() const;
        uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
        bool writePpm(const std::string& path) const;
    };
    bool capture(unsigned long window, Capture& out);

private:
    struct _XDisplay* _display = nullptr;
};
