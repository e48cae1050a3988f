#pragma once

#include <memory>
#include <string>

class ChildProcess;

// A private X server for client tests: Xvfb with software OpenGL on a display
// number it picks itself (-displayfd), so parallel tests never collide.
class XvfbDisplay
{
public:
    XvfbDisplay(int width = 1280, int height = 1024);
    ~XvfbDisplay();  // stops the server, killing it if it will not end

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return !_name.empty(); }
    const std::string& name() const { return _name; }  // ":N"
    const std::string& error() const { return _error; }

private:
    std::unique_ptr<ChildProcess> _server;
    std::string _name;
    std::string _error;
};

// Runs the program's tests on a private Xvfb: DISPLAY points at it and OpenAL
// is silenced (no sound card here) unless a test chose a driver itself, and
// Mesa keeps no shader cache in the user's home. The
// server goes only after the last test and the process then ends at once:
// X connections that libraries keep open to the end must not see it go.
int runTestsOnXvfb(int argc, char** argv, int width = 1280, int height = 1024);
