#pragma once

#include <array>
#include <map>
#include <string>

#include "Shell/AState.h"

class SettingsMenuScreen : public AState
{
public:
    SettingsMenuScreen(StateManager* stateManager, Application* application);

private:
    // Widgets of "Settings.layout" (owned by the layout). Tab i shows page i:
    // video, audio, keyboard, gamepads.
    std::array<CEGUI::Window*, 4> tabButtons;
    CEGUI::Window* backButton;
    CEGUI::Window* applyButton;
    CEGUI::Window* keyboardResetButton;
    std::array<CEGUI::Window*, 4> pages;
    CEGUI::Window* keyList;
    CEGUI::Window* fullscreen;
    CEGUI::Window* resolutions;
    CEGUI::Window* msaa;
    CEGUI::Window* af;
    CEGUI::Window* sq;
    CEGUI::Window* skybox;
    CEGUI::Window* mute;
    CEGUI::Window* masterVolume;
    CEGUI::Window* musicVolume;
    CEGUI::Window* effectsVolume;
    CEGUI::Window* alert;
    CEGUI::Window* alertText;
    CEGUI::Window* alertOkButton;
    CEGUI::Window* confirm;
    CEGUI::Window* confirmText;
    CEGUI::Window* confirmOkButton;
    CEGUI::Window* confirmCancelButton;
    CEGUI::Window* timed;
    CEGUI::Window* timedText;
    CEGUI::Window* timedOkButton;
    CEGUI::Window* timedRevertButton;
    CEGUI::Window* ps3ControllerImage;
    CEGUI::Window* xboxControllerImage;
    CEGUI::Window* leftArrow;
    CEGUI::Window* rightArrow;
    std::array<CEGUI::Window*, 4> controllerLabels;
    // Action name -> its key button in the key list, one per control action.
    std::map<std::string, CEGUI::Window*> keyButtons;
};
