/*
 * Assembles the client's application piece by piece without a window. Settings are written first,
 * then come the application object, the Ogre engine, the scene managers, the GUI, input and audio,
 * and last the state manager with its fake account client. Each step uses what the earlier ones
 * made, and the destructor takes them down in an order of its own. Layouts written by a test land
 * in a temporary folder that goes with the shell.
 */
#include "TestShell.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include "FakeZELKClient.h"
#include "NullRendererGUI.h"
#include "Shell/ControllerAssignment.h"
#include "Shell/SFMLClipboardProvider.h"
#include "Shell/SoundManager.h"
#include "Shell/StateManager.h"
#include "Utils.h"

// Each widget is 30 pixels high with a gap of 10. Row 0 spans 20 to 50, and row 2 spans 100 to
// 130.
std::string rowArea(int row)
{
    const int top = 20 + 40 * row;
    return "{{0,20},{0," + std::to_string(top) + "},{0,220},{0," + std::to_string(top + 30) + "}}";
}

TestShell::TestShell(const std::vector<Setting>& settings)
{
    // No sound card here: without a driver of its own choosing OpenAL tries
    // ALSA and never plays a sound.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Settings saved by an earlier shell would otherwise carry over; a file that does not exist is
    // no error.
    std::filesystem::remove(Config::settingsPath());
    if (!settings.empty())
    {
        Config config;
        for (const Setting& setting : settings)
            config.set(setting.section, setting.key, setting.value);
        // Saved before the application is constructed, so the changes are on disk by then.
        config.save();
    }
    app.reset(new Application(Application::Bare{}));
    const char* home = std::getenv("XDG_DATA_HOME");
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real folder name.
    std::string pattern = std::string(home != nullptr ? home : "/tmp") + "/layouts-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    layoutFolder = pattern;

    // Scene managers are created through Ogre's root, so the engine comes first.
    initEngine();
    app->createSceneManagers();
    gui.reset(new NullRendererGUI(Width, Height));
    auto* resources = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    // The GUI's constructor has just pointed Layouts at the client's own folder, so this
    // redirection has to come after it.
    resources->setResourceGroupDirectory("Layouts", layoutFolder + "/");
    clipboard.reset(new SFMLClipboardProvider());
    CEGUI::System::getSingleton().getClipboard()->setNativeProvider(clipboard.get());
    app->initInputAndAudio();
    // The raw pointer stays valid only as long as the state manager, which owns the client.
    zelk = new FakeZELKClient;
    stateManager.reset(new StateManager(app.get(), zelk));
}

TestShell::~TestShell()
{
    // Screens first (their layouts belong to the GUI), then what the
    // application does not release itself, then the application.
    stateManager.reset();
    delete app->controllerAssignment;
    delete app->soundManager;
    app->controllerAssignment = nullptr;
    app->soundManager = nullptr;
    gui.reset();
    // CEGUI holds a plain pointer to the clipboard provider, so the provider outlives the GUI.
    clipboard.reset();
    app.reset();
    // The scene managers' cameras held buffers of the software manager.
    delete bufferManager;
    delete Ogre::LogManager::getSingletonPtr();
    std::filesystem::remove_all(layoutFolder);
}

void TestShell::initEngine()
{
    // Made before Root, which would otherwise create a log manager of its own. Root does not
    // delete one it found, so the destructor does.
    Ogre::LogManager* logManager = new Ogre::LogManager();
    logManager->createLog(userDataPath("Ogre.log", "Korvane"), true, false, false);
    app->root = new Ogre::Root("", "", "");
    // Without a render system, cameras need buffers from somewhere.
    bufferManager = new Ogre::DefaultHardwareBufferManager();
    Ogre::MaterialManager::getSingleton().initialise();
}

// An existing file of the same name is replaced. The file is complete on return, so a screen can
// load it at once.
void TestShell::writeLayout(const std::string& fileName, const std::string& children) const
{
    std::ofstream out(layoutFolder + "/" + fileName, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" ?>\n<GUILayout version=\"4\">\n"
           "<Window type=\"DefaultWindow\" name=\"Root\">\n"
           "<Property name=\"Area\" value=\"{{0,0},{0,0},{1,0},{1,0}}\" />\n"
        << children << "\n</Window>\n</GUILayout>\n";
}
