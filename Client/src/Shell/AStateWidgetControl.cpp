// Activating the focused widget and stepping its value from the keyboard or
// a gamepad. Activation goes through an injected click or the widget's own
// events, so the screens' ordinary handlers run.
#include "AState.h"

#include <CEGUI/CEGUI.h>

namespace
{
// Share of a slider's range that one step moves it.
constexpr float SliderStep = 0.1f;

// The neighbour of an index in a list of count entries, wrapping at both ends.
std::size_t stepIndex(std::size_t index, std::size_t count, bool increase)
{
    return increase ? (index + 1) % count : (index + count - 1) % count;
}

void fireWithoutArgs(CEGUI::Window* window, const CEGUI::String& event)
{
    CEGUI::EventArgs args;
    window->fireEvent(event, args, "");
}

void stepCombobox(CEGUI::Combobox* combobox, bool increase)
{
    const std::size_t count = combobox->getItemCount();
    if (count == 0)
        return;
    std::size_t next = 0;
    if (CEGUI::ListboxItem* selected = combobox->getSelectedItem())
    {
        const std::size_t index = combobox->getItemIndex(selected);
        combobox->setItemSelectState(selected, false);
        next = stepIndex(index, count, increase);
    }
    combobox->setItemSelectState(next, true);
    fireWithoutArgs(combobox, CEGUI::Combobox::EventListSelectionAccepted);
}

void stepSlider(CEGUI::Slider* slider, bool increase)
{
    const float maximum = slider->getMaxValue();
    float value = slider->getCurrentValue() + (increase ? maximum : -maximum) * SliderStep;
    if (value < 0.0f)
        value = 0.0f;
    else if (value > maximum)
        value = maximum;
    slider->setCurrentValue(value);
    fireWithoutArgs(slider, CEGUI::Slider::EventValueChanged);
}

void stepSpinner(CEGUI::Spinner* spinner, bool increase)
{
    double value = spinner->getCurrentValue() + spinner->getStepSize() * (increase ? 1.0 : -1.0);
    if (spinner->getMinimumValue() > value)
        value = spinner->getMinimumValue();
    else if (spinner->getMaximumValue() < value)
        value = spinner->getMaximumValue();
    spinner->setCurrentValue(value);
}

void stepList(CEGUI::MultiColumnList* list, bool increase)
{
    const std::size_t rows = list->getRowCount();
    std::size_t row = 0;
    if (CEGUI::ListboxItem* selected = list->getFirstSelectedItem())
    {
        const std::size_t index = list->getItemRowIndex(selected);
        list->setItemSelectState(selected, false);
        row = stepIndex(index, rows, increase);
    }
    else if (rows == 0)
    {
        return;
    }
    // A list without columns has no cell to select (and would throw).
    if (list->getColumnCount() == 0)
        return;
    const CEGUI::MCLGridRef cell(static_cast<CEGUI::uint>(row), 0);
    list->setItemSelectState(cell, true);
    list->ensureItemRowIsVisible(list->getItemAtGridReference(cell));
    fireWithoutArgs(list, CEGUI::MultiColumnList::EventSelectionChanged);
}

void stepTabs(CEGUI::TabControl* tabs, bool increase)
{
    const std::size_t count = tabs->getTabCount();
    if (count == 0)
        return;
    tabs->setSelectedTabAtIndex(stepIndex(tabs->getSelectedTabIndex(), count, increase));
}
}  // namespace

void AState::injectClick()
{
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.injectMouseButtonDown(CEGUI::LeftButton);
    context.injectMouseButtonUp(CEGUI::LeftButton);
}

void AState::activateWidget(CEGUI::Window* window)
{
    if (!isHighlightable(window))
        return;
    if (dynamic_cast<CEGUI::Slider*>(window) != nullptr || dynamic_cast<CEGUI::Combobox*>(window) != nullptr)
        return;
    if (dynamic_cast<CEGUI::MultiColumnList*>(window) != nullptr)
    {
        fireWithoutArgs(window, CEGUI::Window::EventMouseDoubleClick);
        return;
    }
    // The GUI turns a second press within its double-click time into a
    // double click, which no button acts on: Enter pressed twice quickly
    // must click twice.
    const bool multiClicks = window->wantsMultiClickEvents();
    window->setWantsMultiClickEvents(false);
    moveCursorTo(window);
    injectClick();
    window->setWantsMultiClickEvents(multiClicks);
}

void AState::changeValue(CEGUI::Window* window, bool increase)
{
    if (auto* combobox = dynamic_cast<CEGUI::Combobox*>(window))
        stepCombobox(combobox, increase);
    else if (auto* slider = dynamic_cast<CEGUI::Slider*>(window))
        stepSlider(slider, increase);
    else if (auto* spinner = dynamic_cast<CEGUI::Spinner*>(window))
        stepSpinner(spinner, increase);
    else if (auto* list = dynamic_cast<CEGUI::MultiColumnList*>(window))
        stepList(list, increase);
    else if (auto* tabs = dynamic_cast<CEGUI::TabControl*>(window))
        stepTabs(tabs, increase);
}
