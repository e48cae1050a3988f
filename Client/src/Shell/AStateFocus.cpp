// Keyboard and gamepad focus navigation of a screen's widgets.
// (Only the bookkeeping so far: moving, lighting and activating come next.)
#include "AState.h"

#include <CEGUI/CEGUI.h>

void AState::addFocusable(CEGUI::Window* window)
{
    focusables.push_back(window);
}

void AState::setDefaultButton(CEGUI::Window* container, CEGUI::Window* button)
{
    defaultButtons[container] = button;
}

void AState::focusFirst() {}

bool AState::moveFocus(bool forward, CEGUI::Window* current)
{
    (void)forward;
    (void)current;
    return false;
}

CEGUI::Window* AState::getFocusedWidget(CEGUI::Window* start)
{
    if (start != nullptr)
        return start;
    return layout != nullptr ? layout->getActiveChild() : nullptr;
}

void AState::validate() {}

void AState::activateWidget(CEGUI::Window* window)
{
    (void)window;
}

void AState::changeValue(CEGUI::Window* window, bool increase)
{
    (void)window;
    (void)increase;
}

CEGUI::Window* AState::findDefaultButton(CEGUI::Window* start)
{
    (void)start;
    return nullptr;
}

bool AState::hasDefaultButton()
{
    return findDefaultButton(nullptr) != nullptr;
}

void AState::activateDefaultButton() {}

bool AState::isHighlightable(CEGUI::Window* window)
{
    (void)window;
    return false;
}

bool AState::isReachable(CEGUI::Window* window)
{
    (void)window;
    return false;
}

void AState::focus(CEGUI::Window* window)
{
    (void)window;
}

bool AState::unfocus(CEGUI::Window* window)
{
    (void)window;
    return false;
}

void AState::moveCursorTo(CEGUI::Window* window)
{
    (void)window;
}

void AState::injectClick() {}

bool AState::onMouseEntersWidget(const CEGUI::EventArgs& args)
{
    (void)args;
    return false;
}

bool AState::onMouseLeavesWidget(const CEGUI::EventArgs& args)
{
    (void)args;
    return false;
}
