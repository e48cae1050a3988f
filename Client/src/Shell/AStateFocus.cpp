// Keyboard and gamepad focus navigation of a screen's widgets: the ordered
// focus list, the lit focus with the GUI cursor on it, the mouse taking the
// focus, and the default buttons of containers.
#include "AState.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

namespace
{
// Alpha of a highlightable widget without and with the focus.
constexpr float DimmedAlpha = 0.75f;
constexpr float LitAlpha = 1.0f;
}  // namespace

void AState::addFocusable(CEGUI::Window* window)
{
    focusables.push_back(window);
    window->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                           CEGUI::Event::Subscriber(&AState::onMouseEntersWidget, this));
    window->subscribeEvent(CEGUI::Window::EventMouseLeavesArea,
                           CEGUI::Event::Subscriber(&AState::onMouseLeavesWidget, this));
}

void AState::setDefaultButton(CEGUI::Window* container, CEGUI::Window* button)
{
    defaultButtons[container] = button;
}

bool AState::isHighlightable(CEGUI::Window* window)
{
    return dynamic_cast<CEGUI::PushButton*>(window) != nullptr || dynamic_cast<CEGUI::Combobox*>(window) != nullptr ||
           dynamic_cast<CEGUI::ToggleButton*>(window) != nullptr || dynamic_cast<CEGUI::Slider*>(window) != nullptr ||
           dynamic_cast<CEGUI::MultiColumnList*>(window) != nullptr;
}

bool AState::isReachable(CEGUI::Window* window)
{
    if (window == nullptr)
        return false;
    for (CEGUI::Window* w = window; w != nullptr; w = w->getParent())
    {
        if (!w->isVisible() || w->isDisabled())
            return false;
    }
    return true;
}

bool AState::unfocus(CEGUI::Window* window)
{
    if (!isHighlightable(window))
        return false;
    window->setAlpha(DimmedAlpha);
    return true;
}

void AState::focus(CEGUI::Window* window)
{
    if (!isHighlightable(window))
        return;
    // The cursor first: leaving the previous widget dims whatever has the
    // focus by then, which is this one, and entering this one re-lights it
    // only when the cursor lands on the widget itself, not on a part of it
    // (a combo box's text field, a slider's thumb).
    moveCursorTo(window);
    window->setAlpha(LitAlpha);
}

void AState::moveCursorTo(CEGUI::Window* window)
{
    const CEGUI::Rectf& rect = window->getUnclippedOuterRect().get();
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(
        (rect.left() + rect.right()) / 2.0f, (rect.top() + rect.bottom()) / 2.0f);
}

CEGUI::Window* AState::getFocusedWidget(CEGUI::Window* start)
{
    CEGUI::Window* w = start;
    if (w == nullptr && layout != nullptr)
        w = layout->getActiveChild();
    // The pieces a widget is built of (a combo box's text field, a tab
    // control's tab buttons) stand for the widget they belong to.
    while (w != nullptr && w->isAutoWindow() && !isHighlightable(w))
        w = w->getParent();
    return w;
}

void AState::focusFirst()
{
    auto first = std::find_if(focusables.begin(), focusables.end(), &AState::isReachable);
    if (first == focusables.end())
        return;
    for (CEGUI::Window* window : focusables)
    {
        if (window != *first)
            unfocus(window);
    }
    (*first)->activate();
    focus(*first);
    focusFromMouse = false;
}

bool AState::moveFocus(bool forward, CEGUI::Window* current)
{
    if (std::none_of(focusables.begin(), focusables.end(), &AState::isReachable))
        return false;
    if (current == nullptr)
    {
        current = getFocusedWidget(nullptr);
        unfocus(current);
    }
    const std::size_t count = focusables.size();
    auto found = std::find(focusables.begin(), focusables.end(), current);
    // From a widget outside the list, move as if the first entry had the focus.
    std::size_t index = found == focusables.end() ? 0 : static_cast<std::size_t>(found - focusables.begin());
    // Unreachable entries are skipped; at least one entry is reachable, so
    // the walk ends within one round.
    do
        index = forward ? (index + 1) % count : (index + count - 1) % count;
    while (!isReachable(focusables[index]));

    CEGUI::Window* next = focusables[index];
    auto* tabControl = dynamic_cast<CEGUI::TabControl*>(next);
    if (tabControl != nullptr && tabControl->isChild(CEGUI::TabControl::TabButtonPaneName))
        tabControl->getChild(CEGUI::TabControl::TabButtonPaneName)->activate();
    else
        next->activate();
    focus(next);
    focusFromMouse = false;
    return true;
}

bool AState::onMouseEntersWidget(const CEGUI::EventArgs& args)
{
    const auto* mouseArgs = dynamic_cast<const CEGUI::MouseEventArgs*>(&args);
    if (mouseArgs == nullptr || layout == nullptr)
        return false;
    CEGUI::Window* hit = layout->getChildAtPosition(mouseArgs->position);
    if (hit == nullptr || std::find(focusables.begin(), focusables.end(), hit) == focusables.end())
        return false;
    unfocus(getFocusedWidget(nullptr));
    hit->activate();
    focus(hit);
    focusFromMouse = true;
    return true;
}

bool AState::onMouseLeavesWidget(const CEGUI::EventArgs& args)
{
    (void)args;
    unfocus(getFocusedWidget(nullptr));
    return false;
}

CEGUI::Window* AState::findDefaultButton(CEGUI::Window* start)
{
    for (CEGUI::Window* w = start != nullptr ? start : getFocusedWidget(nullptr); w != nullptr; w = w->getParent())
    {
        if (defaultButtons.count(w) != 0)
            return w;
    }
    return nullptr;
}

bool AState::hasDefaultButton()
{
    return findDefaultButton(nullptr) != nullptr;
}

void AState::activateDefaultButton()
{
    CEGUI::Window* container = findDefaultButton(nullptr);
    if (container != nullptr)
        activateWidget(defaultButtons[container]);
}

void AState::validate()
{
    if (hasDefaultButton())
        activateDefaultButton();
    else
        activateWidget(getFocusedWidget(nullptr));
}
