/*
 * Runs the real online screens a frame at a time against a fake account client, with the other
 * screens replaced by recorders of what they were entered with. The application and the logger are
 * static and shared between suites, while the state manager, the fake client and the settings file
 * are made anew for each test. SetUp relies on the application made by SetUpTestSuite and writes
 * the settings before any screen is constructed. A test then pushes a screen with show, advances
 * it with step or stepUntil, and reads or presses its widgets through the static helpers.
 */
#include "OnlineScreensFixture.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include <CEGUI/CEGUI.h>
#include <OgreFrameListener.h>

#include "ClientProcess.h"
#include "Logger/Logger.h"
#include "Runtime/NetworkHandler.h"
#include "Screens/LobbyScreen.h"
#include "Screens/MainMenuScreen.h"
#include "Screens/MultiMenuScreen.h"
#include "Shell/Application.h"
#include "Shell/Config.h"
#include "Shell/StateManager.h"

Logger* OnlineScreensTest::logger = nullptr;
Application* OnlineScreensTest::application = nullptr;

StandInScreen::StandInScreen(StateManager* manager, Application* application) : AState(manager, application, "") {}

StandInScreen::~StandInScreen()
{
    delete networkHandler;
}

void StandInScreen::enter(StateParams& received)
{
    AState::enter(received);
    ++entries;
    params.clear();
    for (auto& [key, param] : received)
    {
        // A parameter has to be read as the type it was stored with: a handler pointer, a uint16_t
        // port, an int seed and text for the other keys. The handler goes into its own field and
        // gets no entry in params.
        if (key == "NetworkHandler")
            networkHandler = param->get<NetworkHandler*>();
        else if (key == "Port")
            params[key] = std::to_string(param->get<uint16_t>());
        else if (key == "Seed")
            params[key] = std::to_string(param->get<int>());
        else
            params[key] = param->get<std::string>();
    }
    releaseParams(received);
}

void StandInScreen::exit()
{
    delete networkHandler;
    // Cleared so that neither the destructor nor another exit deletes the handler twice.
    networkHandler = nullptr;
}

void OnlineScreensTest::SetUpTestSuite()
{
    // The engine allows one root per process: every suite shares it.
    if (application != nullptr)
        return;
    logger = new Logger("client", "Korvane");
    application = new Application();
    application->createSceneManagers();
}

void OnlineScreensTest::releaseApplication()
{
    // The reverse of the order of creation, so the logger outlives the application. Both pointers
    // end up null, which makes a call without a prior set-up harmless.
    delete application;
    application = nullptr;
    delete logger;
    logger = nullptr;
}

void OnlineScreensTest::SetUp()
{
    // The tests click faster than a player: a second click on the same spot
    // would count as a double click, which buttons do not take.
    CEGUI::System::getSingleton().getDefaultGUIContext().setMouseButtonMultiClickTolerance(CEGUI::Sizef(0.0f, 0.0f));
    writeSettings("");
    zelk = new FakeZELKClient;
    manager.reset(new StateManager(application, zelk));
    // Extra names take effect only if they are among the seven screens added below.
    std::set<std::string> standIns{"SoloMenuScreen", "SettingsMenuScreen", "CreditsScreen", "GameScreen"};
    for (const std::string& name : moreStandIns())
        standIns.insert(name);
    // A replaced screen is never constructed: make runs only for names outside the set, which is
    // why the last loop can pass an empty function.
    auto add = [this, &standIns](const std::string& name, const std::function<AState*()>& make) {
        manager->addState(name, standIns.count(name) != 0 ? new StandInScreen(manager.get(), application) : make());
    };
    add("MainMenuScreen", [this] { return new MainMenuScreen(manager.get(), application); });
    add("MultiMenuScreen", [this] { return new MultiMenuScreen(manager.get(), application); });
    add("LobbyScreen", [this] { return new LobbyScreen(manager.get(), application); });
    for (const char* name : {"SoloMenuScreen", "SettingsMenuScreen", "CreditsScreen", "GameScreen"})
        add(name, nullptr);
}

void OnlineScreensTest::TearDown()
{
    manager.reset();
}

AState* OnlineScreensTest::top() const
{
    return manager->current();
}

void OnlineScreensTest::show(const std::string& name, StateParams params)
{
    manager->pushState(manager->getState(name), params);
}

bool OnlineScreensTest::step(float dt)
{
    // The two fields are the time since the last event and the time since the last frame; only the
    // second carries dt.
    Ogre::FrameEvent event{0.0f, dt};
    return top()->frameRenderingQueued(event);
}

bool OnlineScreensTest::stepUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    // The condition is tested before the first frame, so one that already holds costs no frame.
    // The deadline is looked at between frames only, so a slow frame can overrun it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        manager->runOnce();
    }
    return true;
}

CEGUI::Window* OnlineScreensTest::widget(AState* screen, const std::string& path)
{
    return screen->getLayout()->getChild(path);
}

std::string OnlineScreensTest::text(CEGUI::Window* window)
{
    return window->getText().c_str();
}

void OnlineScreensTest::setText(CEGUI::Window* window, const std::string& text)
{
    // The utf8 cast makes CEGUI decode the bytes as UTF-8; a plain char pointer would turn each
    // byte into a character of its own.
    window->setText(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text.c_str())));
}

bool OnlineScreensTest::reachable(CEGUI::Window* window)
{
    for (CEGUI::Window* w = window; w != nullptr; w = w->getParent())
        if (!w->isVisible() || w->isDisabled())
            return false;
    return true;
}

bool OnlineScreensTest::visible(CEGUI::Window* window)
{
    for (CEGUI::Window* w = window; w != nullptr; w = w->getParent())
        if (!w->isVisible())
            return false;
    return true;
}

bool OnlineScreensTest::press(CEGUI::Window* button)
{
    if (!reachable(button))
        return false;
    CEGUI::WindowEventArgs args(button);
    // Fired straight at the button, without a mouse position, so CEGUI would not stop a click on a
    // hidden or disabled one; the check above does.
    button->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    return true;
}

void OnlineScreensTest::fromWorkerThread(const std::function<void()>& call)
{
    std::thread worker(call);
    // Joined at once, so the call has finished when the test goes on.
    worker.join();
}

void OnlineScreensTest::writeSettings(const std::string& lines)
{
    // Without this, lines that an earlier test appended would stay in the file.
    std::remove(Config::settingsPath().c_str());
    {
        Config defaults;  // writes the default file
    }
    if (!lines.empty())
    {
        // Appending keeps the defaults, and the file is closed before it is read below.
        std::ofstream file(Config::settingsPath(), std::ios::app);
        file << lines;
    }
    application->config = Config();
}

std::string OnlineScreensTest::settingsFile() const
{
    return readWholeFile(Config::settingsPath());
}
