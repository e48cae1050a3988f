/*
 * Starts CEGUI on its null renderer and loads the skin, fonts and images from the resources
 * folder, so layouts can be built and inspected without drawing. The constructor must follow a
 * fixed order: logger and renderer, then the system, then the resource directories, then the files
 * looked up in them. The destructor runs the other way, and layouts pass through the window
 * manager in between.
 */
#include "NullRendererGUI.h"

#include <iostream>

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include "Utils.h"

// CEGUI's default logger writes CEGUI.log into the working folder; the tests
// keep only its errors, on the error stream.
class SilentCEGUILogger : public CEGUI::Logger
{
public:
    // Messages of every other level are dropped, which includes warnings.
    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level) override
    {
        if (level == CEGUI::Errors)
            std::cerr << "CEGUI: " << message << '\n';
    }
    void setLogFilename(const CEGUI::String&, bool) override {}
};

namespace
{
// Each file is loaded from the Fonts group set up in addResourceGroups.
const char* fontFiles[] = {
    "Optimus-12.font",   "Optimus-20.font",     "Coalition-14.font", "Coalition-20.font", "TechnoHideo-30.font",
    "TechnoHideo-72.font", "AirStrike-16.font", "AirStrike-30.font", "AirStrike-48.font", "StarJedi-8.font",
};

// Needs a live CEGUI system, since the resource provider belongs to it.
void addResourceGroups()
{
    auto* provider = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    const char* groups[][2] = {{"Imagesets", "imagesets"}, {"Fonts", "fonts"},       {"Schemes", "schemes"},
                               {"LookNFeel", "looknfeel"}, {"Layouts", "layouts"}};
    // For example, the group Fonts maps to resources/fonts/ beside the program. The closing slash
    // matters because the provider joins directory and file name as plain text.
    for (const auto& group : groups)
        provider->setResourceGroupDirectory(group[0], executableDirPath(std::string("resources/") + group[1]) + "/");
    // With these defaults a bare file name is enough: Korvane.scheme is looked up in Schemes
    // without naming the group.
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("Imagesets");
    CEGUI::Font::setDefaultResourceGroup("Fonts");
    CEGUI::Scheme::setDefaultResourceGroup("Schemes");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("LookNFeel");
    CEGUI::WindowManager::setDefaultResourceGroup("Layouts");
}
}  // namespace

// The logger has to exist before System::create, which makes CEGUI's default file logger when it
// finds none.
NullRendererGUI::NullRendererGUI(float width, float height)
    : logger(new SilentCEGUILogger()), renderer(&CEGUI::NullRenderer::create())
{
    renderer->setDisplaySize(CEGUI::Sizef(width, height));
    CEGUI::System::create(*renderer);
    addResourceGroups();
    // The order of the client's start-up.
    CEGUI::SchemeManager::getSingleton().createFromFile("Korvane.scheme");
    for (const char* font : fontFiles)
        CEGUI::FontManager::getSingleton().createFromFile(font);
    CEGUI::System::getSingleton().getDefaultGUIContext().setDefaultFont("Optimus-12");
    CEGUI::ImageManager::getSingleton().loadImageset("Korvane.imageset");
    CEGUI::ImageManager::getSingleton().loadImageset("Background.imageset");
}

NullRendererGUI::~NullRendererGUI()
{
    // The system uses both the renderer and the logger, so it goes first.
    CEGUI::System::destroy();
    CEGUI::NullRenderer::destroy(*renderer);
    delete logger;
}

CEGUI::Window* NullRendererGUI::loadLayout(const std::string& file)
{
    return CEGUI::WindowManager::getSingleton().loadLayoutFromFile(file);
}

void NullRendererGUI::destroyLayout(CEGUI::Window* root)
{
    CEGUI::WindowManager::getSingleton().destroyWindow(root);
}
