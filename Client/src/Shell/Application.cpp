#include "Application.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <Ogre.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "ControllerAssignment.h"
#include "GamepadManager.h"
#include "Logger/Logger.h"
#include "OgreTextureFiltering.h"
#include "SFMLBackgroundMusic.h"
#include "SFMLClipboardProvider.h"
#include "SFMLKeyboard.h"
#include "SFMLMouse.h"
#include "SoundManager.h"
#include "StateManager.h"
#include "Utils.h"
#include "Window.h"
#include "X11Support.h"
#include "Screens/CreditsScreen.h"
#include "Screens/GameScreen.h"
#include "Screens/LobbyScreen.h"
#include "Screens/MainMenuScreen.h"
#include "Screens/MultiMenuScreen.h"
#include "Screens/SettingsMenuScreen.h"
#include "Screens/SoloMenuScreen.h"

namespace
{
const char* renderSystemName = "OpenGL Rendering Subsystem";

struct SoundFile
{
    const char* name;
    const char* path;
};

const SoundFile soundFiles[] = {
    {"Click", "resources/sound/click.wav"},
    {"Hover", "resources/sound/hover.wav"},
    {"Scroll", "resources/sound/scroll.wav"},
    {"Slider", "resources/sound/slider.wav"},
    {"Collision", "resources/sound/collision.wav"},
    {"BonusTaken", "resources/sound/bonus_taken.wav"},
    {"BonusUsed", "resources/sound/bonus_used.wav"},
    {"PlayerDie", "resources/sound/player_die.wav"},
    {"Finish", "resources/sound/finish.wav"},
    {"WrongWay", "resources/sound/wrong_way.wav"},
    // The countdown reuses the bonus sounds.
    {"CountDown", "resources/sound/bonus_taken.wav"},
    {"CountDownGo", "resources/sound/bonus_used.wav"},
};

struct ResourceFolder
{
    const char* group;
    const char* folder;
    bool recursive;
};

const ResourceFolder resourceFolders[] = {
    {"Imagesets", "resources/imagesets", false},
    {"Fonts", "resources/fonts", false},
    {"Schemes", "resources/schemes", false},
    {"LookNFeel", "resources/looknfeel", false},
    {"Layouts", "resources/layouts", false},
    {"Models", "resources/models", false},
    {"Scripts", "resources/scripts", true},
    {"Texture", "resources/texture", true},
};

// The largest drawing surface OpenGL drivers commonly allow (llvmpipe's too);
// a larger window fails in the driver or the X server within the first frames.
const unsigned MaxWindowSide = 16384;

// A hand-edited "Video Mode" may name no size, or one no driver can draw:
// the window then opens at the default size instead of the program dying
// in the X server without a word in the log.
std::pair<unsigned, unsigned> usableWindowSize(std::pair<unsigned, unsigned> size, const std::string& text)
{
    if (size.first >= 1 && size.first <= MaxWindowSide && size.second >= 1 && size.second <= MaxWindowSide)
        return size;
    Logger::instance().error("korvane.cfg: \"Video Mode\" '{}' is no window size, using {}", text.substr(0, 64),
                             Config::DefaultVideoMode);
    return Config::parseVideoMode(Config::DefaultVideoMode);
}

// A hand-edited "FSAA" that is no level (no number, a negative one, more
// samples than any driver offers) opens the window without anti-aliasing
// instead of ending the program.
int usableAntiAliasing(const std::string& text)
{
    const int MaxSamples = 64;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() && *end == '\0' && errno == 0 && value >= 0 && value <= MaxSamples)
        return static_cast<int>(value);
    Logger::instance().error("korvane.cfg: \"FSAA\" '{}' is no anti-aliasing level, using none", text.substr(0, 64));
    return 0;
}

const char* fontFiles[] = {
    "Optimus-12.font",   "Optimus-20.font",   "Coalition-14.font", "Coalition-20.font", "TechnoHideo-30.font",
    "TechnoHideo-72.font", "AirStrike-16.font", "AirStrike-30.font", "AirStrike-48.font", "StarJedi-8.font",
};
}  // namespace

Application::Application()
{
    initOgre();
    initGUI();
    initInputAndAudio();
}

Application::~Application()
{
    // The order matters: the window's render target goes before the engine
    // root, and the devices before the window they read.
    Logger::instance().info("Releasing the gamepads, the music, the mouse and the keyboard");
    delete gamepadManager;
    delete music;
    delete mouse;
    delete keyboard;
    Logger::instance().info("Closing the window");
    delete window;
    Logger::instance().info("Shutting the engine down");
    delete root;
    Logger::instance().info("Korvane closed");
}

void Application::initOgre()
{
    Ogre::LogManager* logManager = new Ogre::LogManager();
    Ogre::Log* log = logManager->createLog(userDataPath("Ogre.log", "Korvane"), true, false, false);
    log->setLogDetail(Ogre::LL_NORMAL);
    // Screenshots are written there; the engine does not make folders.
    std::filesystem::create_directories(userDataPath("Screens", "Korvane"));

    // The GL render system needs the display as soon as it loads.
    requireDisplay();
    root = new Ogre::Root("", "", "");
    menuViewport = nullptr;

    bool renderPlugin = loadPlugin("RenderSystem_GL");
    loadPlugin("Plugin_ParticleFX");
    loadPlugin("Plugin_OctreeSceneManager");
    // Without the image codec no PNG loads or saves (imagesets, textures, screenshots).
    loadPlugin("Codec_STBI");
    if (!renderPlugin)
        throw std::runtime_error("[Korvane] Cannot load at least one render plugin.");
    if (!selectRenderSystem())
        throw std::runtime_error("[Korvane] Cannot load render system.");

    root->initialise(false, "OGRE Render Window", "");

    std::pair<unsigned, unsigned> size =
        usableWindowSize(Config::getVideoMode(root), config.get(renderSystemName, "Video Mode"));
    bool fullscreen = config.get(renderSystemName, "Full Screen") == "Yes";
    int antiAliasing = usableAntiAliasing(config.get(renderSystemName, "FSAA"));
    window = new Window(this, root, size.first, size.second, fullscreen, antiAliasing);

    applyTextureFiltering(config.get("Graphics", "AnisotropicFiltering"));
    addResourceLocations();
}

bool Application::loadPlugin(const std::string& name)
{
    // Debian's engine build carries no debug suffix: the plugins are loaded
    // by full path from the engine's own plugin folder.
    try
    {
        root->loadPlugin(std::string(KORVANE_OGRE_PLUGIN_DIR) + "/" + name);
        return true;
    }
    catch (const Ogre::Exception&)
    {
        return false;
    }
}

bool Application::selectRenderSystem()
{
    Ogre::RenderSystem* renderSystem = root->getRenderSystemByName(renderSystemName);
    if (renderSystem == nullptr)
        return false;
    root->setRenderSystem(renderSystem);
    config.applyRenderSystemOptions(renderSystem);
    return true;
}

void Application::addResourceLocations()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const ResourceFolder& entry : resourceFolders)
    {
        // In the global pool, a resource finds what it names in any group:
        // a mesh of "Models" its materials in "Scripts", for instance.
        if (!groups.resourceGroupExists(entry.group))
            groups.createResourceGroup(entry.group, true);
        groups.addResourceLocation(executableDirPath(entry.folder), "FileSystem", entry.group, entry.recursive, true);
    }
    // The engine's own shadow programs, which it asks for as soon as a scene
    // casts shadows (the race's texture shadows included); installed with the engine.
    groups.addResourceLocation(std::string(KORVANE_OGRE_MEDIA_DIR) + "/ShadowVolume", "FileSystem",
                               Ogre::RGN_INTERNAL);
    groups.initialiseAllResourceGroups();
}

void Application::initGUI()
{
    if (CEGUI::Logger::getSingletonPtr() == nullptr)
        new CEGUI::DefaultLogger();
    CEGUI::Logger::getSingleton().setLogFilename(userDataPath("CEGUI.log", "Korvane"), false);
    CEGUI::Logger::getSingleton().setLoggingLevel(CEGUI::Informative);

    guiRenderer = &CEGUI::OgreRenderer::bootstrapSystem(*root->getRenderTarget("Korvane"));

    CEGUI::ImageManager::setImagesetDefaultResourceGroup("Imagesets");
    CEGUI::Font::setDefaultResourceGroup("Fonts");
    CEGUI::Scheme::setDefaultResourceGroup("Schemes");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("LookNFeel");
    CEGUI::WindowManager::setDefaultResourceGroup("Layouts");

    CEGUI::SchemeManager::getSingleton().createFromFile("Korvane.scheme");
    for (const char* font : fontFiles)
        CEGUI::FontManager::getSingleton().createFromFile(font);
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.setDefaultFont("Optimus-12");
    CEGUI::ImageManager::getSingleton().loadImageset("Korvane.imageset");
    CEGUI::ImageManager::getSingleton().loadImageset("Background.imageset");

    context.getMouseCursor().setDefaultImage("Korvane/MouseArrow");
    context.getMouseCursor().show();

    clipboardProvider = new SFMLClipboardProvider();
    CEGUI::System::getSingleton().getClipboard()->setNativeProvider(clipboardProvider);
}

void Application::initInputAndAudio()
{
    keyboard = new SFMLKeyboard(window);
    mouse = new SFMLMouse();
    music = new SFMLBackgroundMusic();
    music->applyVolume(config);
    soundManager = new SoundManager();
    soundManager->applyVolume(config);
    for (const SoundFile& sound : soundFiles)
        soundManager->addSound(sound.name, sound.path);
    gamepadManager = new GamepadManager();
    controllerAssignment = new ControllerAssignment(gamepadManager);
}

void Application::createSceneManagers()
{
    Ogre::SceneManager* menu = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                                        "MenuSceneManager");
    Ogre::SceneManager* game = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                                        "GameSceneManager");
    menu->createCamera("MenuCamera");
    game->createCamera("GameCamera");
    game->createCamera("GameCamera2");
    game->createCamera("GameCamera3");
    game->createCamera("GameCamera4");
}

void Application::registerScreens(StateManager& stateManager)
{
    stateManager.addState<MainMenuScreen>("MainMenuScreen");
    stateManager.addState<SoloMenuScreen>("SoloMenuScreen");
    stateManager.addState<MultiMenuScreen>("MultiMenuScreen");
    stateManager.addState<SettingsMenuScreen>("SettingsMenuScreen");
    stateManager.addState<CreditsScreen>("CreditsScreen");
    stateManager.addState<LobbyScreen>("LobbyScreen");
    stateManager.addState<GameScreen>("GameScreen");
}

void Application::run()
{
    createSceneManagers();
    // Building the layouts may fire widget events: no sound while they load.
    soundManager->disable();
    StateManager stateManager(this);
    registerScreens(stateManager);
    soundManager->enable();
    stateManager.run("MainMenuScreen");
}
