// The settings screen's keyboard page: one button per control action that
// captures the next released key, the conflicts refused, "Apply" writing the
// chosen keys, the reset to the defaults and the list following the focus.
#include "SettingsMenuScreen.h"

#include <cstdint>

#include <CEGUI/CEGUI.h>

#include "Shell/Application.h"
#include "Shell/Config.h"
#include "Shell/SFMLKeyboard.h"

namespace
{
// The key buttons' user data: where the list scrolls to when one has the focus.
constexpr intptr_t FirstRow = 1;
constexpr intptr_t LaterRow = 2;
}  // namespace

void SettingsMenuScreen::setUpKeyButtons()
{
    for (const std::string& action : Config::getActionNames())
    {
        CEGUI::Window* button = keyList->getChild("Keyboard" + action);
        subscribe(button, CEGUI::PushButton::EventClicked, [this, action] { startCapture(action); });
        keyButtons[action] = button;
        lastRowBottom = button->getArea().d_max.d_y.d_scale;
        button->setUserData(reinterpret_cast<void*>(action == Config::getActionNames().front() ? FirstRow : LaterRow));
    }
}

void SettingsMenuScreen::showKey(const std::string& action, int key)
{
    keyButtons[action]->setText(application->keyboard->getKeyName(static_cast<Keyboard::Key>(key)));
}

void SettingsMenuScreen::refreshKeys()
{
    KeyBindings fromFile;
    Config::loadKeyBindings(fromFile);
    keys.load(fromFile);
    for (const std::string& action : keys.actions())
        showKey(action, keys.savedKey(action));
    // The screen's own "Enter" and "Cancel" follow the file at once, after
    // "Apply" and after the reset alike, not only from the next entry.
    keyBindings = fromFile;
}

bool SettingsMenuScreen::startCapture(const std::string& action)
{
    keys.startCapture(action);
    keyButtons[action]->setText("Press any key");
    setControlsEnabled();
    return true;
}

void SettingsMenuScreen::captureKey(int key)
{
    const std::string action = keys.capturedAction();
    const KeyBindingEditor::Outcome outcome = keys.release(key);
    switch (outcome.kind)
    {
    case KeyBindingEditor::Outcome::Ignored:
        return;
    case KeyBindingEditor::Outcome::Refused:
        showAlert("This key is already used by '" + outcome.conflictWith + "'");
        return;
    case KeyBindingEditor::Outcome::Accepted:
        if (outcome.changed)
            changeMarks.markSetting();
        break;
    case KeyBindingEditor::Outcome::Cancelled:
        break;
    }
    showKey(action, outcome.shownKey);
    setControlsEnabled();
}

void SettingsMenuScreen::abandonCapture()
{
    keys.abandon();
    showKey(keys.capturedAction(), keys.keyInEffect(keys.capturedAction()));
    setControlsEnabled();
}

void SettingsMenuScreen::writeKeys()
{
    for (const auto& change : keys.changes())
        application->config.set("Control Options", "KB_" + change.first, std::to_string(change.second));
}

bool SettingsMenuScreen::onResetKeysClicked()
{
    Config file;
    file.setControlDefaults();
    file.save();
    // The application's store writes every key at its next save: it must
    // not bring the former keys back over the defaults.
    application->config.setControlDefaults();
    refreshKeys();
    return true;
}

void SettingsMenuScreen::keepFocusedRowInView()
{
    CEGUI::Window* focused = getFocusedWidget();
    if (focused == nullptr || isMouseFocus())
        return;
    const intptr_t row = reinterpret_cast<intptr_t>(focused->getUserData());
    if (row != FirstRow && row != LaterRow)
        return;
    const CEGUI::URect& area = focused->getArea();
    const float target = row == FirstRow ? area.d_min.d_y.d_scale : area.d_max.d_y.d_scale / lastRowBottom;
    auto* pane = static_cast<CEGUI::ScrollablePane*>(keyList);
    const float position = pane->getVerticalScrollPosition();
    if (position - 0.05f > target || target > position + 0.05f)
        pane->setVerticalScrollPosition(target);
}
