#include "SettingsMenuScreen.h"

#include <CEGUI/CEGUI.h>

#include "CEGUIDialog.h"
#include "Shell/Config.h"

namespace
{
CEGUI::Window* page(CEGUI::Window* layout, const char* name)
{
    return layout->getChild(std::string("ContentWindow/") + name);
}
}  // namespace

SettingsMenuScreen::SettingsMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Settings.layout"),
      tabButtons{layout->getChild("VideoBtn"), layout->getChild("AudioBtn"), layout->getChild("KeyboardBtn"),
                 layout->getChild("GamepadsBtn")},
      backButton(layout->getChild("Back")),
      applyButton(layout->getChild("Apply")),
      keyboardResetButton(layout->getChild("ContentWindow/Controls/KeyboardReset")),
      pages{page(layout, "Video"), page(layout, "Audio"), page(layout, "Controls"), page(layout, "Gamepads")},
      keyList(pages[2]->getChild("ScrollablePane")),
      fullscreen(pages[0]->getChild("Fullscreen")),
      resolutions(pages[0]->getChild("Resolutions")),
      msaa(pages[0]->getChild("MSAA")),
      af(pages[0]->getChild("AF")),
      sq(pages[0]->getChild("SQ")),
      skybox(pages[0]->getChild("Skybox")),
      mute(pages[1]->getChild("Mute")),
      masterVolume(pages[1]->getChild("MasterVolume/Slider")),
      musicVolume(pages[1]->getChild("MusicVolume/Slider")),
      effectsVolume(pages[1]->getChild("EffectsVolume/Slider")),
      alert(layout->getChild("Alert")),
      alertText(findDialogWidget(alert, "Text")),
      alertOkButton(findDialogWidget(alert, "Ok")),
      confirm(layout->getChild("Confirm")),
      confirmText(findDialogWidget(confirm, "Text")),
      confirmOkButton(findDialogWidget(confirm, "Ok")),
      confirmCancelButton(findDialogWidget(confirm, "Cancel")),
      timed(layout->getChild("Timed")),
      timedText(findDialogWidget(timed, "Text")),
      timedOkButton(findDialogWidget(timed, "Ok")),
      timedRevertButton(findDialogWidget(timed, "Revert")),
      ps3ControllerImage(pages[3]->getChild("Ps3ControllerImage")),
      xboxControllerImage(pages[3]->getChild("XboxControllerImage")),
      leftArrow(pages[3]->getChild("LeftArrow")),
      rightArrow(pages[3]->getChild("RightArrow")),
      controllerLabels{pages[3]->getChild("Controller1"), pages[3]->getChild("Controller2"),
                       pages[3]->getChild("Controller3"), pages[3]->getChild("Controller4")}
{
    for (const std::string& action : Config::getActionNames())
        keyButtons[action] = keyList->getChild("Keyboard" + action);
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}
