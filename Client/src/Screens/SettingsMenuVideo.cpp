// The settings screen's video page: the lists from the display's modes and
// the render system's options, rebuilding the window at "Apply", and the
// countdown after which an unconfirmed display mode is reverted.
#include "SettingsMenuScreen.h"

#include <CEGUI/CEGUI.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>

#include "Logger/Logger.h"
#include "Shell/Application.h"
#include "Shell/Config.h"
#include "Shell/OgreTextureFiltering.h"
#include "Shell/Window.h"

namespace
{
// Fills a combo box in the given order and shows the choice `selected` (none when -1).
void fillList(CEGUI::Window* window, const Choices& choices, int selected)
{
    // The cast is unchecked, so the widget passed in has to be a combo box.
    auto* list = static_cast<CEGUI::Combobox*>(window);
    list->resetList();
    // With sorting off, an item's place in the list equals its index in `choices`, which is what
    // `selected` refers to.
    list->setSortingEnabled(false);
    list->setText("");
    for (size_t i = 0; i < choices.size(); ++i)
    {
        // The list owns the item once it is added; CEGUI items are deleted with their list by
        // default, so nothing is freed here.
        auto* item = new CEGUI::ListboxTextItem(choices[i].text);
        list->addItem(item);
        if (static_cast<int>(i) == selected)
        {
            list->setItemSelectState(item, true);
            list->setText(item->getText());
        }
    }
}

bool isSelected(CEGUI::Window* toggle)
{
    return static_cast<CEGUI::ToggleButton*>(toggle)->isSelected();
}

std::string sizeText(std::pair<unsigned, unsigned> size)
{
    return std::to_string(size.first) + "x" + std::to_string(size.second);
}
}  // namespace

// The result is the config section that holds the video mode, full-screen and anti-aliasing
// values, so each render system has its own set.
std::string SettingsMenuScreen::renderSystemName() const
{
    return application->root->getRenderSystem()->getName();
}

// Shows what is stored, not what the window currently does: it reads a fresh Config instead of
// application->config. revertVideo depends on this to bring the former mode back onto the page.
void SettingsMenuScreen::refreshVideo()
{
    const std::string system = renderSystemName();
    const Config stored;

    const Choices modes = resolutionChoices(Window::getFullscreenModes());
    const std::string videoMode = stored.get(system, "Video Mode");
    int mode = -1;
    // The loop does not stop at a match, so the last of several equal entries is the one selected.
    for (size_t i = 0; i < modes.size(); ++i)
    {
        if (modes[i].value == videoMode)
            mode = static_cast<int>(i);
    }
    fillList(resolutions, modes, mode);
    // A size the display lists no full-screen mode for still is the window's
    // size: it shows, so that "Apply" keeps it.
    if (mode < 0)
        resolutions->setText(videoMode);

    std::vector<std::string> levels;
    const Ogre::ConfigOptionMap& options = application->root->getRenderSystem()->getConfigOptions();
    auto fsaa = options.find("FSAA");
    // A render system without this option leaves `levels` empty: the list is then empty,
    // choiceIndex gives -1, and antiAliasingLevel later reads the blank text as 0.
    if (fsaa != options.end())
        levels = fsaa->second.possibleValues;
    const Choices antiAliasing = antiAliasingChoices(levels);
    fillList(msaa, antiAliasing,
             choiceIndex(antiAliasing, stored.get(system, "FSAA"), Config::getDefault(system, "FSAA")));

    struct GraphicsList
    {
        CEGUI::Window* widget;
        Choices choices;
        const char* key;
    };
    // The three lists differ only in widget, choices and key. A stored value that fits no choice
    // falls back to the key's default.
    for (const GraphicsList& list : {GraphicsList{af, anisotropyChoices(), "AnisotropicFiltering"},
                                     GraphicsList{sq, shadowChoices(), "ShadowsQuality"},
                                     GraphicsList{skybox, skyChoices(), "Skybox"}})
        fillList(list.widget, list.choices,
                 choiceIndex(list.choices, stored.get("Graphics", list.key), Config::getDefault("Graphics", list.key)));

    static_cast<CEGUI::ToggleButton*>(fullscreen)->setSelected(stored.get(system, "Full Screen") == "Yes");
}

// Rebuilds the window with the chosen video options. The current size and full-screen state are
// noted before the early return, because revertVideo goes back to them.
SettingsMenuScreen::VideoApplied SettingsMenuScreen::applyVideoMode()
{
    Window* window = application->window;
    rememberedSize = window->getSize();
    rememberedFullscreen = window->isFullscreen();
    if (!changeMarks.videoChanged())
        return {false, ""};

    const std::string chosenText = resolutions->getText().c_str();
    const std::pair<unsigned, unsigned> chosen = Config::parseVideoMode(chosenText);
    const bool full = isSelected(fullscreen);
    const int level = antiAliasingLevel(msaa->getText().c_str());
    const WindowSize size = chooseWindowSize(chosen, full, rememberedSize, sf::VideoMode::getDesktopMode(),
                                             Window::getFullscreenModes());
    window->recreate(size.width, size.height, full, level);

    // This is the text onKeepClicked stores. When the choice was refused it is the size the window
    // kept: with 1280x720 on screen and an unusable choice, "1280x720" is stored.
    appliedVideoMode = size.keptCurrent ? sizeText(rememberedSize) : chosenText;
    const std::pair<unsigned, unsigned> now = window->getSize();
    // The flag compares the size the window really got, not the one asked for. A new anti-aliasing
    // level alone rebuilds the window but leaves the flag false, as does choosing the same size
    // again.
    VideoApplied applied{now != rememberedSize || full != rememberedFullscreen, ""};
    if (size.keptCurrent)
    {
        applied.message = "The display cannot show the resolution '" + chosenText + "': the window keeps " +
                          sizeText(rememberedSize) + ".";
        Logger::instance().info(applied.message);
    }
    return applied;
}

// Copies the options that need no confirmation into the application's config without saving it.
// The video mode and the full-screen state are left out, since onKeepClicked writes those once the
// player accepts them.
void SettingsMenuScreen::writeVideoOptions()
{
    Config& config = application->config;
    config.set(renderSystemName(), "FSAA", std::to_string(antiAliasingLevel(msaa->getText().c_str())));
    // The shown "8x" is stored as "8", and the same stored form goes to applyTextureFiltering.
    const std::string anisotropy = anisotropyValue(af->getText().c_str());
    config.set("Graphics", "AnisotropicFiltering", anisotropy);
    applyTextureFiltering(anisotropy);
    // Shadow and sky choices have identical text and value, so the shown text can be stored as it
    // is.
    config.set("Graphics", "ShadowsQuality", sq->getText().c_str());
    config.set("Graphics", "Skybox", skybox->getText().c_str());
}

void SettingsMenuScreen::advanceCountdown(float seconds)
{
    switch (revertCountdown.advance(seconds))
    {
    case RevertCountdown::Tick::Idle:
        break;
    case RevertCountdown::Tick::Counting:
        timedText->setText(revertCountdown.text());
        break;
    // Running out only raises a flag; the window is not rebuilt from inside this call.
    case RevertCountdown::Tick::Expired:
        revertDue = true;
        break;
    }
}

bool SettingsMenuScreen::onKeepClicked()
{
    hideRevertCountdown();
    Config& config = application->config;
    config.set(renderSystemName(), "Video Mode", appliedVideoMode);
    config.set(renderSystemName(), "Full Screen", isSelected(fullscreen) ? "Yes" : "No");
    config.save();
    return true;
}

bool SettingsMenuScreen::onRevertClicked()
{
    revertVideo();
    return true;
}

// Goes back to the size and full-screen state noted by applyVideoMode, which must therefore have
// run before.
void SettingsMenuScreen::revertVideo()
{
    // The level comes from the list as it stands, so it has to be read before refreshVideo refills
    // that list.
    const int level = antiAliasingLevel(msaa->getText().c_str());
    application->window->recreate(rememberedSize.first, rememberedSize.second, rememberedFullscreen, level);
    // The file still holds the former mode: the page shows it again, and
    // nothing counts as changed.
    refreshing = true;
    // Refilling the lists and setting the toggle raise CEGUI change events, so the flag has to
    // stay up for the whole call.
    refreshVideo();
    refreshing = false;
    hideRevertCountdown();
}
