// The settings screen's audio page and its gamepads status page.
#include "SettingsMenuScreen.h"

#include <CEGUI/CEGUI.h>

#include "Shell/Application.h"
#include "Shell/Config.h"
#include "Shell/GamepadManager.h"
#include "Shell/IGamepad.h"

namespace
{
// Entry i belongs to slider i of the arrays in refreshAudio() and writeAudio(), so the three lists
// must keep one order.
const char* volumeKeys[] = {"MasterVolume", "MusicVolume", "EffectsVolume"};
}  // namespace

// Setting the widgets can fire their change events; enter() calls this with refreshing set, so
// markChange() drops them.
void SettingsMenuScreen::refreshAudio()
{
    const Config stored;
    // Anything but "No" silences the game, so the box shows it ticked.
    static_cast<CEGUI::ToggleButton*>(mute)->setSelected(stored.get("Audio", "Muted") != "No");
    CEGUI::Window* sliders[] = {masterVolume, musicVolume, effectsVolume};
    for (int i = 0; i < 3; ++i)
        static_cast<CEGUI::Slider*>(sliders[i])->setCurrentValue(shownVolume(stored.get("Audio", volumeKeys[i])));
}

// Only fills the application's store: onApplyClicked() saves it and applies the volumes
// afterwards.
void SettingsMenuScreen::writeAudio()
{
    Config& config = application->config;
    config.set("Audio", "Muted", static_cast<CEGUI::ToggleButton*>(mute)->isSelected() ? "Yes" : "No");
    CEGUI::Window* sliders[] = {masterVolume, musicVolume, effectsVolume};
    for (int i = 0; i < 3; ++i)
        config.set("Audio", volumeKeys[i], volumeText(static_cast<CEGUI::Slider*>(sliders[i])->getCurrentValue()));
}

void SettingsMenuScreen::refreshGamepads()
{
    GamepadManager* pads = application->gamepadManager;
    for (unsigned i = 0; i < GamepadManager::SlotCount; ++i)
    {
        IGamepad* pad = pads->get(i);
        // A slot without a pad and a pad that is not connected get the same label.
        if (pad != nullptr && pad->isConnected())
            controllerLabels[i]->setText("[colour='FF6DC38A']Connected (" + GamepadManager::getModelName(pad->getModel()) +
                                         ")");
        else
            controllerLabels[i]->setText("[colour='FFBC5D65']Not connected");
    }
}

void SettingsMenuScreen::gamepadConnected(unsigned id)
{
    AState::gamepadConnected(id);
    // Every slot is read again, so the labels do not depend on which id changed.
    refreshGamepads();
}

void SettingsMenuScreen::gamepadDisconnected(unsigned id)
{
    AState::gamepadDisconnected(id);
    refreshGamepads();
}

// The old picture is hidden before the new one is shown, so an index that is already on show, as
// enter() may pass with 0, stays visible.
void SettingsMenuScreen::showPicture(int index)
{
    controllerPictures[picture]->hide();
    picture = index;
    controllerPictures[picture]->show();
}

bool SettingsMenuScreen::onPreviousImageClicked()
{
    // With two pictures both arrows do the same swap: 1 - 0 gives 1, 1 - 1 gives 0.
    showPicture(1 - picture);
    return true;
}

bool SettingsMenuScreen::onNextImageClicked()
{
    showPicture(1 - picture);
    return true;
}
