/*
 * Plays a running client from outside: xdotool focuses its window and sends keys, and the outcome
 * is read from files in the client's user folder. waitForMenu() must come first, since it finds
 * the window id that the input methods focus before they send anything.
 */
#include "KeyboardPlayer.h"

#include <sstream>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ClientProcess.h"
#include "X11Probe.h"

using namespace std::chrono_literals;

KeyboardPlayer::KeyboardPlayer(ClientProcess& client) : client(client) {}

namespace
{
// Every window titled "Korvane", as X ids in decimal.
std::vector<std::string> gameWindows()
{
    ChildProcess search({"xdotool", "search", "--name", "^Korvane$"});
    search.wait(10s);
    std::vector<std::string> ids;
    std::istringstream lines(search.output());
    for (std::string id; lines >> id;)
        ids.push_back(id);
    return ids;
}
}  // namespace

bool KeyboardPlayer::waitForMenu(const KeyboardPlayer* other, std::chrono::milliseconds timeout)
{
    X11Probe probe;
    if (!probe.ok())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Both clients' windows have the same title, so the other player must have found its window
    // already for it to be skipped here.
    while (window.empty() && std::chrono::steady_clock::now() < deadline)
    {
        for (const std::string& id : gameWindows())
            if (other == nullptr || id != other->window)
                window = id;
        if (window.empty())
            std::this_thread::sleep_for(50ms);
    }
    // A window exists before its menu is drawn; more than 16 distinct colours counts as drawn.
    // Both loops share one deadline.
    while (!window.empty() && std::chrono::steady_clock::now() < deadline)
    {
        X11Probe::Capture capture;
        if (probe.capture(std::stoul(window), capture) && capture.distinctColours() > 16)
            return focus();
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

bool KeyboardPlayer::focus()
{
    // With --sync, xdotool returns once the focus has changed, so the keys that follow reach this
    // window.
    return runProgram({"xdotool", "windowfocus", "--sync", window});
}

bool KeyboardPlayer::press(const std::string& keys)
{
    // Blanks separate key strokes: "ctrl+a Return" sends the chord, then Return.
    std::vector<std::string> command{"xdotool", "key", "--delay", "80"};
    std::istringstream names(keys);
    for (std::string name; names >> name;)
        command.push_back(name);
    return focus() && runProgram(command);
}

bool KeyboardPlayer::type(const std::string& text)
{
    return focus() && runProgram({"xdotool", "type", "--delay", "40", text});
}

// The key stays down until keyUp() is called for it.
bool KeyboardPlayer::keyDown(const std::string& key)
{
    return focus() && runProgram({"xdotool", "keydown", key});
}

bool KeyboardPlayer::keyUp(const std::string& key)
{
    return focus() && runProgram({"xdotool", "keyup", key});
}

bool KeyboardPlayer::replace(const std::string& text)
{
    // The typed text takes the place of what ctrl+a selected.
    return press("ctrl+a") && type(text);
}

std::string KeyboardPlayer::log() const
{
    return readWholeFile(client.userFolder() + "/client.log");
}

bool KeyboardPlayer::waitForLog(const std::string& text, std::chrono::milliseconds timeout) const
{
    return client.waitForFileText(client.userFolder() + "/client.log", text, timeout);
}

std::string KeyboardPlayer::settings() const
{
    return readWholeFile(client.userFolder() + "/korvane.cfg");
}
