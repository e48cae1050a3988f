/*
 * Wraps a test layout in a screen and counts what reaches its widgets. The constructor hooks up
 * key handling, registers the focus order, then walks the whole widget tree once to attach the
 * counters, so widgets added later are not counted.
 */
#include "TestScreen.h"

#include <CEGUI/CEGUI.h>

TestScreen::TestScreen(StateManager* stateManager, Application* application, const std::string& layoutFile,
                       const std::vector<std::string>& focusOrder)
    : AState(stateManager, application, layoutFile)
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp,
                           CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
    // Each name is a path below the root, such as Panel/Ok, and must exist in the layout.
    for (const std::string& name : focusOrder)
        addFocusable(widget(name));
    countActivations(layout);
}

CEGUI::Window* TestScreen::widget(const std::string& path) const
{
    return layout->getChild(path);
}

void TestScreen::countActivations(CEGUI::Window* window)
{
    for (size_t i = 0; i < window->getChildCount(); ++i)
    {
        CEGUI::Window* child = window->getChildAtIdx(i);
        // Parts that a widget builds for itself are skipped with all their children, so they add
        // no counts of their own.
        if (child->isAutoWindow())
            continue;
        // The counter holds its own copy of the name. It is the plain name, not the path, so
        // widgets of equal name under different parents share one count.
        const std::string name = child->getName().c_str();
        auto count = [this, name](const CEGUI::EventArgs&) {
            ++activations[name];
            return true;
        };
        if (dynamic_cast<CEGUI::PushButton*>(child) != nullptr)
            child->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(count));
        else if (dynamic_cast<CEGUI::MultiColumnList*>(child) != nullptr)
            child->subscribeEvent(CEGUI::Window::EventMouseDoubleClick, CEGUI::Event::Subscriber(count));
        else if (dynamic_cast<CEGUI::Combobox*>(child) != nullptr)
            child->subscribeEvent(CEGUI::Combobox::EventListSelectionAccepted, CEGUI::Event::Subscriber(count));
        // Goes down into the child whatever its type, so a button inside a panel is found.
        countActivations(child);
    }
}
