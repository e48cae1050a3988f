#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Shell/Application.h"

namespace Ogre
{
class DefaultHardwareBufferManager;
}
class FakeZELKClient;
class NullRendererGUI;
class StateManager;
class SFMLClipboardProvider;

// The client's application brought up headless for a test, from its own
// steps where they need no window: the engine without a render system
// (scenes and cameras on the software buffer manager), the GUI in CEGUI's
// null renderer with the client's skin and fonts, the devices and the audio
// with the effect table, and a screen manager whose web account client is
// a fake. Layouts are read from a folder of the test's own. The settings
// are the defaults, with the given changes, whatever an earlier shell of
// the process changed.
class TestShell
{
public:
    struct Setting
    {
        std::string section, key, value;
    };

    explicit TestShell(const std::vector<Setting>& settings = {});
    ~TestShell();

    TestShell(const TestShell&) = delete;
    TestShell& operator=(const TestShell&) = delete;

    Application& application() { return *app; }
    StateManager& screens() { return *stateManager; }
    FakeZELKClient& web() { return *zelk; }

    // Writes a layout file (its root window around `children`) that screens
    // can load by `fileName`.
    void writeLayout(const std::string& fileName, const std::string& children) const;

    static constexpr float Width = 800.0f;
    static constexpr float Height = 600.0f;

private:
    void initEngine();

    std::unique_ptr<Application> app;
    Ogre::DefaultHardwareBufferManager* bufferManager = nullptr;
    std::unique_ptr<NullRendererGUI> gui;
    std::unique_ptr<SFMLClipboardProvider> clipboard;
    FakeZELKClient* zelk = nullptr;  // owned by the screen manager
    std::unique_ptr<StateManager> stateManager;
    std::string layoutFolder;
};

// A widget's area in a layout: row `row` of a column of 40-pixel rows.
std::string rowArea(int row);
