#pragma once

// The settings screen on a real application under Xvfb, pushed over another
// screen as the menus push it, with the means to drive it as a player does
// and to read what it wrote.
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <CEGUI/CEGUI.h>
#include <SFML/Graphics/RenderWindow.hpp>
#include <OgreFrameListener.h>
#include <gtest/gtest.h>

#include "../Shell/DefaultSettingsFile.h"
#include "ChildProcess.h"
#include "ClientProcess.h"
#include "FakeZELKClient.h"
#include "Logger/Logger.h"
#include "Screens/CEGUIDialog.h"
#include "Screens/SettingsMenuScreen.h"
#include "Shell/Application.h"
#include "Shell/AudioVolume.h"
#include "Shell/BackgroundMusic.h"
#include "Shell/Config.h"
#include "Shell/Keyboard.h"
#include "Shell/StateManager.h"
#include "Shell/Window.h"
#include "X11Probe.h"

// The screen the settings return to.
class UnderScreen : public AState
{
public:
    UnderScreen(StateManager* manager, Application* application) : AState(manager, application, "") {}
};

// Music that only remembers the volume it was given.
class RecordingMusic : public BackgroundMusic
{
public:
    void applyVolume(const Config& config) override { volume = audioVolume(config, "MusicVolume"); }
    bool open(const std::string&) override { return true; }
    void play() override {}
    void stop() override {}
    void setVolume(float value) override { volume = value; }

    float volume = -1.0f;
};

// The default file with the values of some keys replaced (each key name
// occurs once in it).
inline std::string defaultsWith(std::initializer_list<std::pair<const char*, const char*>> lines)
{
    std::string text = defaultSettingsFile();
    for (const auto& line : lines)
    {
        const std::string key = std::string("\n") + line.first + "=";
        const size_t at = text.find(key);
        EXPECT_NE(at, std::string::npos) << line.first;
        const size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, std::string(line.first) + "=" + line.second);
    }
    return text;
}

class SettingsMenuScreenTest : public ::testing::Test
{
protected:
    // The file as the test wants it (none: the defaults are written), then
    // the application and the screen pushed over another one.
    void start(const std::string& settings = "", bool fromRace = false)
    {
        if (!settings.empty())
            std::ofstream(Config::settingsPath()) << settings;
        logger = std::make_unique<Logger>("client", "Korvane");
        application = std::make_unique<Application>();
        application->createSceneManagers();
        delete application->music;
        music = new RecordingMusic;
        application->music = music;
        manager = std::make_unique<StateManager>(application.get(), new FakeZELKClient);
        manager->addState("Under", new UnderScreen(manager.get(), application.get()));
        manager->addState<SettingsMenuScreen>("SettingsMenuScreen");
        screen = static_cast<SettingsMenuScreen*>(manager->getState("SettingsMenuScreen"));
        StateParams none;
        manager->changeState(manager->getState("Under"), none);
        StateParams params;
        if (fromRace)
            params["DisableVideo"] = new StateParam;
        manager->pushState(screen, params);
        manager->runOnce();
        // The test clicks faster than a player: two clicks on one widget
        // must not make a double click (0 would mean no time limit at all).
        CEGUI::System::getSingleton().getDefaultGUIContext().setMouseButtonMultiClickTimeout(1e-6f);
    }

    void TearDown() override
    {
        manager.reset();
        application.reset();
        logger.reset();
        std::remove(Config::settingsPath().c_str());
    }

    CEGUI::Window* widget(const std::string& path) { return screen->getLayout()->getChild(path); }
    CEGUI::Window* dialogButton(const char* dialog, const char* name)
    {
        return findDialogWidget(widget(dialog), name);
    }
    CEGUI::Window* videoWidget(const char* name) { return widget(std::string("ContentWindow/Video/") + name); }
    CEGUI::Window* keyButton(const std::string& action)
    {
        return widget("ContentWindow/Controls/ScrollablePane/Keyboard" + action);
    }
    CEGUI::Slider* slider(const char* name)
    {
        return static_cast<CEGUI::Slider*>(widget(std::string("ContentWindow/Audio/") + name + "/Slider"));
    }

    // A press and release of the left button on the middle of the widget,
    // as the pointer gives it: a hidden or disabled widget does not react.
    void click(CEGUI::Window* window)
    {
        const CEGUI::Rectf rect = window->getUnclippedOuterRect().get();
        CEGUI::GUIContext& gui = CEGUI::System::getSingleton().getDefaultGUIContext();
        gui.injectMousePosition((rect.left() + rect.right()) / 2.0f, (rect.top() + rect.bottom()) / 2.0f);
        gui.injectMouseButtonDown(CEGUI::LeftButton);
        gui.injectMouseButtonUp(CEGUI::LeftButton);
    }

    // The item of a list picked as its drop-down list reports a pick.
    void choose(const char* list, const std::string& text)
    {
        auto* combo = static_cast<CEGUI::Combobox*>(videoWidget(list));
        CEGUI::ListboxItem* item = combo->findItemWithText(text, nullptr);
        ASSERT_NE(item, nullptr) << list << " has no " << text;
        CEGUI::ComboDropList* dropList = combo->getDropList();
        dropList->clearAllSelections();
        dropList->setItemSelectState(item, true);
        CEGUI::WindowEventArgs args(dropList);
        dropList->fireEvent(CEGUI::ComboDropList::EventListSelectionAccepted, args,
                            CEGUI::ComboDropList::EventNamespace);
    }

    // Keys typed on the desktop's keyboard ("Tab", "Return", "k"...) into
    // the window, which gets the focus first and runs its frames meanwhile.
    void type(std::initializer_list<const char*> keys)
    {
        const std::string id = std::to_string(application->window->getSFMLWindow()->getSystemHandle());
        std::vector<std::string> args{"xdotool", "windowfocus", "--sync", id, "key", "--delay", "30"};
        args.insert(args.end(), keys.begin(), keys.end());
        ChildProcess xdotool(args);
        const std::optional<int> code = xdotool.wait(std::chrono::seconds(20), [this] { manager->runOnce(); });
        ASSERT_TRUE(code.has_value() && *code == 0) << "xdotool failed";
    }

    // Runs the program's frames until the condition holds; false after the deadline.
    bool pumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            manager->runOnce();
        }
        return true;
    }

    void releaseKey(Keyboard::Key key) { screen->keyReleased(key, false, false, false, false); }

    // The screen's share of one frame that took this long.
    void frame(float seconds)
    {
        const Ogre::FrameEvent event{0.0f, seconds};
        ASSERT_TRUE(screen->frameRenderingQueued(event));
        ASSERT_TRUE(screen->frameEnded(event));
    }

    std::string file() const { return readWholeFile(Config::settingsPath()); }
    std::string text(CEGUI::Window* window) const { return window->getText().c_str(); }
    static bool usable(CEGUI::Window* window) { return window->isEffectiveVisible() && !window->isEffectiveDisabled(); }

    // Without running frames: those would count real time down.
    std::pair<int, int> desktopWindowSize()
    {
        unsigned long window = probe.waitForWindow("Korvane", std::chrono::seconds(10));
        int width = 0, height = 0;
        EXPECT_TRUE(probe.size(window, width, height));
        return {width, height};
    }

    std::unique_ptr<Logger> logger;
    std::unique_ptr<Application> application;
    std::unique_ptr<StateManager> manager;
    SettingsMenuScreen* screen = nullptr;
    RecordingMusic* music = nullptr;
    X11Probe probe;
};
