// Keyboard focus navigation and widget control on real CEGUI widgets,
// headless: each case is a layout, a focus order, a key sequence, and the
// widget that ends up focused with the values it and others then hold;
// and the keys and pads that the screen base routes past the focus.
#include <cstdio>
#include <functional>
#include <sstream>

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include "FakeJoystickState.h"
#include "Shell/ControllerAssignment.h"
#include "Shell/GamepadManager.h"
#include "Shell/Keyboard.h"
#include "Shell/StateManager.h"
#include "TestScreen.h"
#include "TestShell.h"

namespace
{
// Debian's CEGUI has no regular expressions, and a spinner sets a
// validation string on its text field while it is built, which then throws.
// Test spinners get a text field whose validator accepts everything.
class AcceptingMatcher : public CEGUI::RegexMatcher
{
public:
    void setRegexString(const CEGUI::String& regex) override { pattern = regex; }
    const CEGUI::String& getRegexString() const override { return pattern; }
    // With every text valid the field filters nothing, so the limits in the spinner cases, such as
    // 8 + 3 ending at 10, do not come from validation.
    MatchState getMatchStateOfString(const CEGUI::String&) const override { return MS_VALID; }

private:
    CEGUI::String pattern;
};

class AcceptingEditbox : public CEGUI::Editbox
{
public:
    // CEGUI's addWindowType reads this static name to register the factory, and
    // registerTestSpinner maps "Test/Editbox" onto the same name.
    static const CEGUI::String WidgetTypeName;

    AcceptingEditbox(const CEGUI::String& type, const CEGUI::String& name)
        : CEGUI::Editbox(type, name)
    {
        // Installed in the constructor, so that it is in place before the spinner hands its text
        // field a validation string. CEGUI leaves a validator set this way to its owner, which is
        // why a plain member will do.
        setValidator(&matcher);
    }

private:
    AcceptingMatcher matcher;
};

const CEGUI::String AcceptingEditbox::WidgetTypeName = "Test/AcceptingEditbox";

// CEGUI's spinner finds its three parts by these exact child names, so they cannot be renamed
// freely. The text field stops 20 pixels short of the right edge, and the two buttons share that
// strip, each half the height. The empty imagery sections mean that the spinner itself draws
// nothing.
const char* const spinnerLook = R"(<Falagard version="7">
  <WidgetLook name="Test/Spinner">
    <Child type="Test/Editbox" nameSuffix="__auto_editbox__">
      <Area><Dim type="RightEdge"><UnifiedDim scale="1" offset="-20" type="RightEdge" /></Dim></Area>
    </Child>
    <Child type="Korvane/Button" nameSuffix="__auto_incbtn__">
      <Area><Dim type="Width"><AbsoluteDim value="20" /></Dim>
            <Dim type="Height"><UnifiedDim scale="0.5" type="Height" /></Dim></Area>
      <HorzAlignment type="RightAligned" />
    </Child>
    <Child type="Korvane/Button" nameSuffix="__auto_decbtn__">
      <Area><Dim type="TopEdge"><UnifiedDim scale="0.5" type="TopEdge" /></Dim>
            <Dim type="Width"><AbsoluteDim value="20" /></Dim>
            <Dim type="Height"><UnifiedDim scale="0.5" type="Height" /></Dim></Area>
      <HorzAlignment type="RightAligned" />
    </Child>
    <StateImagery name="Enabled" />
    <StateImagery name="Disabled" />
  </WidgetLook>
</Falagard>)";

// "Test/Spinner": a CEGUI spinner built from the look above.
void registerTestSpinner()
{
    // These managers exist only while CEGUI runs, so a TestShell has to be built first. A layout
    // that names "Test/Spinner" can be loaded only after this function has run.
    CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
    factories.addWindowType<AcceptingEditbox>();
    // The arguments are the new type, the class behind it, the look and the renderer. The test's
    // text field thus looks like an ordinary edit box and differs from it in its validator alone.
    factories.addFalagardWindowMapping("Test/Editbox", AcceptingEditbox::WidgetTypeName, "Korvane/Editbox",
                                       "Core/Editbox");
    // A spinner's children are created from its look, so the look has to be known before the first
    // spinner is built. The look in turn names "Test/Editbox", which the mapping above provides.
    CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(spinnerLook);
    factories.addFalagardWindowMapping("Test/Spinner", "CEGUI/Spinner", "Test/Spinner", "Core/Default");
}

std::string widgetXml(const std::string& type, const std::string& name, int row, const std::string& properties = "",
                      const std::string& children = "")
{
    // A type without a slash gets the theme's prefix: "Button" becomes "Korvane/Button", while
    // "Test/Spinner" stays as it is. Names and values go into the XML unescaped, so a quote, an
    // ampersand or an angle bracket in them would break the layout.
    const std::string fullType = type.find('/') == std::string::npos ? "Korvane/" + type : type;
    return "<Window type=\"" + fullType + "\" name=\"" + name + "\">" +
           "<Property name=\"Area\" value=\"" + rowArea(row) + "\" />" + properties + children + "</Window>";
}

std::string property(const std::string& name, const std::string& value)
{
    // Gives one XML element, so several properties are combined by plain string addition and
    // passed on as one argument.
    return "<Property name=\"" + name + "\" value=\"" + value + "\" />";
}

std::string button(const std::string& name, int row, const std::string& properties = "")
{
    // The caption equals the name. Extra properties follow it, as with the hidden buttons of the
    // table.
    return widgetXml("Button", name, row, property("Text", name) + properties);
}

// A frameless container covering the screen, for disabled or default-button groups.
std::string container(const std::string& name, const std::string& properties, const std::string& children)
{
    // Children are written inside the container's element, so tests reach them by path: button "B"
    // in container "Box" is "Box/B".
    return "<Window type=\"DefaultWindow\" name=\"" + name + "\">" +
           property("Area", "{{0,0},{0,0},{1,0},{1,0}}") + properties + children + "</Window>";
}

// These strings are built at program start, in the order in which they are defined. The case table
// below copies them while it is being built, so they have to stay above it.
const std::string abc = button("A", 0) + button("B", 1) + button("C", 2);
const std::string hidden = property("Visible", "false");

std::string number(double value)
{
    char text[32];
    // The %g format drops trailing zeros and keeps six significant digits. A cursor at 120.0 reads
    // "120", and an opacity of 0.3f, which is slightly more than 0.3 as a double, still reads
    // "0.3".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// What a widget holds, as the table states it.
std::string describe(TestScreen& screen, CEGUI::Window* window)
{
    // This is the last part of the path alone, and the activations are counted under it: the
    // clicks of "Panel/OK" are found under "OK". Two widgets with the same name in different
    // containers would therefore share one count.
    const std::string name = window->getName().c_str();
    if (auto* slider = dynamic_cast<CEGUI::Slider*>(window))
        return number(slider->getCurrentValue());
    if (auto* spinner = dynamic_cast<CEGUI::Spinner*>(window))
        return number(spinner->getCurrentValue());
    if (auto* combobox = dynamic_cast<CEGUI::Combobox*>(window))
    {
        // The item is null when nothing is selected, as in an empty combobox, which then reads
        // "none, accepted 0". The second number tells a choice that was announced as accepted from
        // one that was merely selected.
        CEGUI::ListboxItem* item = combobox->getSelectedItem();
        return std::string(item != nullptr ? item->getText().c_str() : "none") + ", accepted " +
               std::to_string(screen.activations[name]);
    }
    if (auto* list = dynamic_cast<CEGUI::MultiColumnList*>(window))
    {
        CEGUI::ListboxItem* item = list->getFirstSelectedItem();
        // Rows count from zero, so the last of three rows reads "row 2". Double clicks are stated
        // as well, to show that stepping through the rows does not activate one.
        return (item != nullptr ? "row " + std::to_string(list->getItemRowIndex(item)) : std::string("none")) +
               ", double clicks " + std::to_string(screen.activations[name]);
    }
    if (auto* tabs = dynamic_cast<CEGUI::TabControl*>(window))
        return "tab " + std::to_string(tabs->getSelectedTabIndex());
    if (auto* toggle = dynamic_cast<CEGUI::ToggleButton*>(window))
        return toggle->isSelected() ? "on" : "off";
    if (dynamic_cast<CEGUI::PushButton*>(window) != nullptr)
        return "clicks " + std::to_string(screen.activations[name]);
    // Widgets of any other type are described by their text.
    return window->getText().c_str();
}

// "A" is the value of widget A, "A.alpha" its opacity, "cursor" the GUI
// cursor, "mouse" whether the focus was taken by the mouse pointer.
std::string lookUp(TestScreen& screen, const std::string& key)
{
    // "mouse" and "cursor" are tested before any widget is looked up, so a widget of either name
    // could not be checked through this function.
    if (key == "mouse")
        return screen.isMouseFocus() ? "yes" : "no";
    if (key == "cursor")
    {
        const CEGUI::Vector2f at =
            CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
        return number(at.d_x) + "," + number(at.d_y);
    }
    // The part before the suffix may be a path: "Panel/OK.alpha" would ask for the opacity of
    // "Panel/OK". It is the widget's own opacity, without that of its containers.
    const std::size_t dot = key.find(".alpha");
    if (dot != std::string::npos)
        return number(screen.widget(key.substr(0, dot))->getAlpha());
    return describe(screen, screen.widget(key));
}

void fillCombobox(TestScreen& screen, const std::string& name, int selected)
{
    auto* combobox = static_cast<CEGUI::Combobox*>(screen.widget(name));
    for (const char* text : {"x", "y", "z"})
        combobox->addItem(new CEGUI::ListboxTextItem(text));
    // A negative index leaves the combobox without a selection. Selecting here is not counted as
    // accepting: the cases expect "accepted 1" after one arrow key, which is the key's own step.
    // The items are freed by the combobox, as CEGUI's text items are by default.
    if (selected >= 0)
        combobox->setItemSelectState(static_cast<size_t>(selected), true);
}

void fillList(TestScreen& screen, const std::string& name, int rows, int selected)
{
    auto* list = static_cast<CEGUI::MultiColumnList*>(screen.widget(name));
    // The column comes first because setItem places each item by column id, here 0. With no rows
    // asked for, the list keeps its column and stays empty.
    list->addColumn("Name", 0, CEGUI::UDim(1.0f, 0.0f));
    for (int row = 0; row < rows; ++row)
    {
        list->addRow();
        // The list starts empty, so the row just added has the index of the loop counter, and its
        // item reads "r0", "r1" and so on.
        list->setItem(new CEGUI::ListboxTextItem("r" + std::to_string(row)), 0, static_cast<CEGUI::uint>(row));
    }
    // A grid reference takes the row first and the column second, the other way round from setItem
    // above. A negative index selects nothing.
    if (selected >= 0)
        list->setItemSelectState(CEGUI::MCLGridRef(static_cast<CEGUI::uint>(selected), 0), true);
}

void addTabs(TestScreen& screen, const std::string& name)
{
    auto* tabs = static_cast<CEGUI::TabControl*>(screen.widget(name));
    for (const char* title : {"One", "Two", "Three"})
    {
        CEGUI::Window* page = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", title);
        // A tab control labels its tab button with the page's text, so the title is set before the
        // page is added.
        page->setText(title);
        tabs->addTab(page);
    }
    // A known start makes the expected values fixed: from tab 0, Left wraps to "tab 2" and Right
    // goes to "tab 1".
    tabs->setSelectedTabAtIndex(0);
}

// One row of the table. The widgets become a layout, the order becomes the screen's focus list,
// the keys are typed, and the results are compared as text.
struct FocusCase
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::string widgets;
    // Widget paths, not bare names: a button in a container is listed as "Box/B". A widget left
    // out, such as "E" or "X" in some cases, can still hold the focus, but Tab does not visit it.
    std::vector<std::string> order;
    std::function<void(TestScreen&)> setUp;  // after the screen was entered
    std::string keys;
    // The bare name, even for a widget in a container: "OK" and not "Panel/OK".
    std::string focused;  // the name of the focused widget; "" for none
    // Pairs of a key for lookUp and the text it must return. An empty list checks the focus alone.
    std::vector<std::pair<std::string, std::string>> expected;
};

// Row centres lie at x 120 and y 35, 75 and 115, which gives the cursor values. A listed button
// without the focus has opacity 0.75, the focused one 1. An arrow key moves a slider by a tenth of
// its range: with a maximum of 50 the step is 5, so three Left and one Right take 20 through 15,
// 10 and 5 back to 10. Steps stop at the limits: a slider at 95 of 100 ends at 100, and a spinner
// at 2 with step 3 and minimum 1 ends at 1.
const std::vector<FocusCase> focusCases = {
    {"TabWrapsFromLastToFirst", abc, {"A", "B", "C"}, {}, "Tab Tab Tab", "A",
     {{"A.alpha", "1"}, {"B.alpha", "0.75"}, {"C.alpha", "0.75"}, {"cursor", "120,35"}, {"mouse", "no"}}},
    {"ShiftTabWrapsFromFirstToLast", abc, {"A", "B", "C"}, {}, "S-Tab", "C",
     {{"A.alpha", "0.75"}, {"C.alpha", "1"}, {"cursor", "120,115"}}},
    {"DownAndUpMoveLikeTab", abc, {"A", "B", "C"}, {}, "Down Down Up", "B", {{"B.alpha", "1"}}},
    {"HiddenEntrySkipped", button("A", 0) + button("B", 1, hidden) + button("C", 2), {"A", "B", "C"}, {},
     "Tab", "C", {}},
    {"HiddenEntrySkippedBackwards", button("A", 0) + button("B", 1, hidden) + button("C", 2), {"A", "B", "C"}, {},
     "S-Tab S-Tab", "A", {}},
    {"SkippedEntryKeepsItsOpacity", button("A", 0) + button("B", 1, hidden) + button("C", 2), {"A", "B", "C"},
     [](TestScreen& s) { s.widget("B")->setAlpha(0.3f); }, "Tab", "C", {{"B.alpha", "0.3"}}},
    {"EntryInDisabledContainerSkipped",
     button("A", 0) + container("Box", property("Disabled", "true"), button("B", 1)) + button("C", 2),
     {"A", "Box/B", "C"}, {}, "Tab", "C", {}},
    {"FirstReachableEntryFocusedOnEntry", button("A", 0, hidden) + button("B", 1) + button("C", 2),
     {"A", "B", "C"}, {}, "", "B", {{"B.alpha", "1"}, {"C.alpha", "0.75"}, {"cursor", "120,75"}}},
    {"TabFromOutsideTheListGoesToSecond", abc + widgetXml("Editbox", "E", 3), {"A", "B", "C"},
     [](TestScreen& s) { s.widget("E")->activate(); }, "Tab", "B", {}},
    {"ShiftTabFromOutsideTheListGoesToLast", abc + widgetXml("Editbox", "E", 3), {"A", "B", "C"},
     [](TestScreen& s) { s.widget("E")->activate(); }, "S-Tab", "C", {}},
    {"AllEntriesHiddenTabChangesNothing", button("A", 0, hidden) + button("B", 1, hidden) + button("X", 2),
     {"A", "B"}, [](TestScreen& s) { s.widget("X")->activate(); }, "Tab", "X", {{"X.alpha", "1"}}},
    // The cursor put on them lands on one of their parts.
    {"TabLightsACombobox", button("A", 0) + widgetXml("Combobox", "Combo", 1), {"A", "Combo"}, {}, "Tab", "Combo",
     {{"Combo.alpha", "1"}, {"A.alpha", "0.75"}, {"cursor", "120,75"}}},
    {"TabLightsASliderWithItsThumbMidway",
     button("A", 0) + widgetXml("Slider", "S", 1, property("MaximumValue", "100") + property("CurrentValue", "50")),
     {"A", "S"}, {}, "Tab", "S", {{"S.alpha", "1"}, {"A.alpha", "0.75"}}},
    {"EditboxGetsFocusWithoutLightOrCursor", button("A", 0) + widgetXml("Editbox", "E", 1), {"A", "E"}, {}, "Tab",
     "E", {{"E.alpha", "1"}, {"A.alpha", "0.75"}, {"cursor", "120,35"}}},
    {"SliderStepsUpToItsMaximum",
     widgetXml("Slider", "S", 0, property("MaximumValue", "100") + property("CurrentValue", "95")), {"S"}, {},
     "Right", "S", {{"S", "100"}}},
    {"SliderStaysAtItsMaximum",
     widgetXml("Slider", "S", 0, property("MaximumValue", "100") + property("CurrentValue", "95")), {"S"}, {},
     "Right Right", "S", {{"S", "100"}}},
    {"SliderStepsDownToZero",
     widgetXml("Slider", "S", 0, property("MaximumValue", "100") + property("CurrentValue", "5")), {"S"}, {},
     "Left", "S", {{"S", "0"}}},
    {"SliderStepIsATenthOfItsRange",
     widgetXml("Slider", "S", 0, property("MaximumValue", "50") + property("CurrentValue", "20")), {"S"}, {},
     "Left Left Left Right", "S", {{"S", "10"}}},
    {"SpinnerStepsUpToItsMaximum",
     widgetXml("Test/Spinner", "N", 0,
               property("MinimumValue", "0") + property("MaximumValue", "10") + property("StepSize", "3") +
                   property("CurrentValue", "8")),
     {"N"}, {}, "Right", "N", {{"N", "10"}}},
    {"SpinnerStepsDownByItsStepSize",
     widgetXml("Test/Spinner", "N", 0,
               property("MinimumValue", "0") + property("MaximumValue", "10") + property("StepSize", "3") +
                   property("CurrentValue", "8")),
     {"N"}, {}, "Left Left", "N", {{"N", "2"}}},
    {"SpinnerStopsAtItsMinimum",
     widgetXml("Test/Spinner", "N", 0,
               property("MinimumValue", "1") + property("MaximumValue", "10") + property("StepSize", "3") +
                   property("CurrentValue", "2")),
     {"N"}, {}, "Left", "N", {{"N", "1"}}},
    {"ComboboxWrapsFromLastItemToFirst", widgetXml("Combobox", "Combo", 0), {"Combo"},
     [](TestScreen& s) { fillCombobox(s, "Combo", 2); }, "Right", "Combo", {{"Combo", "x, accepted 1"}}},
    {"ComboboxWrapsFromFirstItemToLast", widgetXml("Combobox", "Combo", 0), {"Combo"},
     [](TestScreen& s) { fillCombobox(s, "Combo", 0); }, "Left", "Combo", {{"Combo", "z, accepted 1"}}},
    {"ComboboxWithoutSelectionTakesFirstItem", widgetXml("Combobox", "Combo", 0), {"Combo"},
     [](TestScreen& s) { fillCombobox(s, "Combo", -1); }, "Left", "Combo", {{"Combo", "x, accepted 1"}}},
    {"EmptyComboboxStaysEmpty", widgetXml("Combobox", "Combo", 0), {"Combo"}, {}, "Right", "Combo",
     {{"Combo", "none, accepted 0"}}},
    {"ListWrapsFromFirstRowToLast", widgetXml("MultiColumnList", "List", 0), {"List"},
     [](TestScreen& s) { fillList(s, "List", 3, 0); }, "Left", "List", {{"List", "row 2, double clicks 0"}}},
    {"ListStepsToNextRow", widgetXml("MultiColumnList", "List", 0), {"List"},
     [](TestScreen& s) { fillList(s, "List", 3, 1); }, "Right", "List", {{"List", "row 2, double clicks 0"}}},
    {"ListWithoutSelectionTakesRowZero", widgetXml("MultiColumnList", "List", 0), {"List"},
     [](TestScreen& s) { fillList(s, "List", 3, -1); }, "Left", "List", {{"List", "row 0, double clicks 0"}}},
    {"EmptyListStaysEmpty", widgetXml("MultiColumnList", "List", 0), {"List"},
     [](TestScreen& s) { fillList(s, "List", 0, -1); }, "Right", "List", {{"List", "none, double clicks 0"}}},
    {"TabControlStepsFromFirstTabToLast", widgetXml("TabControl", "Tabs", 0), {"Tabs"},
     [](TestScreen& s) { addTabs(s, "Tabs"); }, "Left", "Tabs", {{"Tabs", "tab 2"}}},
    {"TabControlCountsAsFocusedThroughItsTabButtons", button("A", 0) + widgetXml("TabControl", "Tabs", 1),
     {"A", "Tabs"}, [](TestScreen& s) { addTabs(s, "Tabs"); }, "Tab Right", "Tabs", {{"Tabs", "tab 1"}}},
    {"EnterClicksTheContainersDefaultButton",
     container("Panel", "", widgetXml("Editbox", "Name", 0) + button("OK", 1)) + button("Other", 2),
     {"Panel/Name", "Panel/OK", "Other"},
     [](TestScreen& s) { s.setDefaultButton(s.widget("Panel"), s.widget("Panel/OK")); }, "Enter", "OK",
     // The click puts the cursor on the button, which then has the mouse's focus.
     {{"Panel/OK", "clicks 1"}, {"Other", "clicks 0"}, {"mouse", "yes"}}},
    {"EnterOutsideDefaultContainerClicksFocusedButton",
     container("Panel", "", widgetXml("Editbox", "Name", 0) + button("OK", 1)) + button("Other", 2),
     {"Other", "Panel/Name", "Panel/OK"},
     [](TestScreen& s) { s.setDefaultButton(s.widget("Panel"), s.widget("Panel/OK")); }, "Enter", "Other",
     {{"Panel/OK", "clicks 0"}, {"Other", "clicks 1"}, {"mouse", "no"}}},
    {"EnterClicksFocusedButtonAfterMoving", abc, {"A", "B", "C"}, {}, "Tab Enter", "B",
     {{"A", "clicks 0"}, {"B", "clicks 1"}}},
    {"EnterTogglesFocusedCheckbox", widgetXml("Checkbox", "Check", 0), {"Check"}, {}, "Enter", "Check",
     {{"Check", "on"}}},
    // Keys typed here follow each other well within the GUI's double-click time.
    {"EnterTwiceQuicklyClicksTwice", abc, {"A", "B", "C"}, {}, "Enter Enter", "A", {{"A", "clicks 2"}}},
    {"EnterTwiceQuicklyTogglesCheckboxBack", widgetXml("Checkbox", "Check", 0), {"Check"}, {}, "Enter Enter",
     "Check", {{"Check", "off"}}},
    {"EnterDoubleClicksFocusedList", widgetXml("MultiColumnList", "List", 0), {"List"},
     [](TestScreen& s) { fillList(s, "List", 3, 1); }, "Enter", "List", {{"List", "row 1, double clicks 1"}}},
    {"EnterOnSliderAndComboboxDoesNothing",
     widgetXml("Slider", "S", 0, property("MaximumValue", "100") + property("CurrentValue", "50")) +
         widgetXml("Combobox", "Combo", 1),
     {"S", "Combo"}, [](TestScreen& s) { fillCombobox(s, "Combo", 1); }, "Enter Tab Enter", "Combo",
     {{"S", "50"}, {"Combo", "y, accepted 0"}}},
};

// GoogleTest finds this function through the namespace of FocusCase, so it has to stay beside the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const FocusCase& c, std::ostream* out)
{
    *out << c.name;
}

class FocusNavigation : public testing::TestWithParam<FocusCase>
{
protected:
    // Presses and releases each key of a text such as "Tab S-Tab Enter".
    static void typeKeys(TestScreen& screen, const std::string& keys)
    {
        std::istringstream words(keys);
        std::string word;
        while (words >> word)
        {
            // A search that may match only at position 0 is a test for a prefix. "S-Tab" gives
            // shift and the name "Tab"; "Tab" is taken whole.
            const bool shift = word.rfind("S-", 0) == 0;
            const std::string name = shift ? word.substr(2) : word;
            const Keyboard::Key key = name == "Tab"     ? Keyboard::Tab
                                      : name == "Up"    ? Keyboard::Up
                                      : name == "Down"  ? Keyboard::Down
                                      : name == "Left"  ? Keyboard::Left
                                      : name == "Right" ? Keyboard::Right
                                      : name == "Enter" ? Keyboard::Return
                                                        : Keyboard::Unknown;
            // Catches a misspelt key in the table. The assertion leaves only this function, so the
            // remaining keys are not typed, but the test goes on to its checks and may report
            // further failures.
            ASSERT_NE(key, Keyboard::Unknown) << word;
            // Both halves are needed: the focus moves when Tab is pressed, while Return takes
            // effect when it is released.
            screen.keyPressed(key, false, false, shift, false);
            screen.keyReleased(key, false, false, shift, false);
        }
    }
};

TEST_P(FocusNavigation, KeysMoveFocusAndChangeValues)
{
    const FocusCase& c = GetParam();
    // The order matters: the shell comes before the spinner types are registered, and these and
    // the layout file come before the screen that uses them.
    TestShell shell;
    registerTestSpinner();
    shell.writeLayout("Focus.layout", c.widgets);
    auto* screen = new TestScreen(&shell.screens(), &shell.application(), "Focus.layout", c.order);
    shell.screens().addState("Focus", screen);
    StateParams params;
    shell.screens().changeState(screen, params);
    // Runs after entry, when the widgets exist and the first reachable entry has the focus. A case
    // can thus move the focus to a widget outside the list, or set an opacity that entering has no
    // more chance to change.
    if (c.setUp)
        c.setUp(*screen);

    typeKeys(*screen, c.keys);

    CEGUI::Window* focused = screen->getFocusedWidget();
    // No focused widget gives an empty string, the same way the table writes it.
    EXPECT_EQ(focused != nullptr ? focused->getName().c_str() : std::string(), c.focused);
    for (const auto& [key, value] : c.expected)
        EXPECT_EQ(lookUp(*screen, key), value) << key;
}

// The function turns each case's name into the last part of its test name, so a single case can be
// run with a filter instead of by its index.
INSTANTIATE_TEST_SUITE_P(Table, FocusNavigation, testing::ValuesIn(focusCases),
                         [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

class FocusByMouse : public testing::Test
{
protected:
    void SetUp() override
    {
        shell.writeLayout("Focus.layout", abc);
        screen = new TestScreen(&shell.screens(), &shell.application(), "Focus.layout", {"A", "B", "C"});
        shell.screens().addState("Focus", screen);
        StateParams params;
        shell.screens().changeState(screen, params);
    }

    TestShell shell;
    TestScreen* screen = nullptr;
};

TEST_F(FocusByMouse, PointerEnteringListedButtonTakesFocusAndLeavingDimsIt)
{
    // Off-centre on B: the cursor is then put on B's centre.
    screen->mouseMoved(sf::Vector2i(40, 62));
    // The point (40, 62) lies in B's row, left of and above its centre. The cursor check below
    // expects 120,75, so the screen has moved the cursor itself and not just followed the pointer.
    EXPECT_EQ(screen->getFocusedWidget(), screen->widget("B"));
    EXPECT_TRUE(screen->isMouseFocus());
    EXPECT_EQ(lookUp(*screen, "B.alpha"), "1");
    EXPECT_EQ(lookUp(*screen, "A.alpha"), "0.75");
    EXPECT_EQ(lookUp(*screen, "cursor"), "120,75");

    // This point is on none of the three buttons. B loses its light, but the focus still counts as
    // the mouse's.
    screen->mouseMoved(sf::Vector2i(500, 500));
    EXPECT_EQ(lookUp(*screen, "B.alpha"), "0.75");
    EXPECT_TRUE(screen->isMouseFocus());

    // The keyboard takes the focus back from the mouse.
    screen->keyPressed(Keyboard::Tab, false, false, false, false);
    // Reaching C shows that B was still the current entry after the pointer had left it. Had the
    // focus been lost, Tab would have gone to the second entry, which is B.
    EXPECT_EQ(screen->getFocusedWidget(), screen->widget("C"));
    EXPECT_FALSE(screen->isMouseFocus());
    EXPECT_EQ(lookUp(*screen, "C.alpha"), "1");
}

TEST_F(FocusByMouse, ReturnPressReachesTheGuiButOnlyItsReleaseValidates)
{
    // Press and release are sent apart so that the count can be read between them. A click made by
    // the press as well would show as 1 at the first check or as 2 at the second.
    screen->keyPressed(Keyboard::Return, false, false, false, false);
    EXPECT_EQ(screen->activations["A"], 0);
    screen->keyReleased(Keyboard::Return, false, false, false, false);
    EXPECT_EQ(screen->activations["A"], 1);
}

TEST_F(FocusByMouse, EmptyFocusListMovesNothing)
{
    shell.writeLayout("Empty.layout", abc);
    // No focus order is given, so the list is empty although the layout holds three buttons.
    auto* empty = new TestScreen(&shell.screens(), &shell.application(), "Empty.layout");
    shell.screens().addState("Empty", empty);
    StateParams params;
    shell.screens().changeState(empty, params);
    // The result says whether the focus moved. A's opacity stays at 1 because only listed buttons
    // are dimmed when they lack the focus.
    EXPECT_FALSE(empty->moveFocus(true));
    EXPECT_EQ(lookUp(*empty, "A.alpha"), "1");
}

// A screen that counts its returns instead of leaving.
class CountingBackScreen : public TestScreen
{
public:
    using TestScreen::TestScreen;
    void back() override { ++backs; }

    int backs = 0;
};

// Keys and pads routed by the screen base: which reach the GUI, which go back.
class ScreenInput : public testing::Test
{
protected:
    // Enters a screen built from the given widgets and focus order. It is called once per test,
    // after any change to the application's gamepad objects, so that the screen starts with the
    // ones that will drive it.
    void enter(const std::string& widgets, const std::vector<std::string>& order)
    {
        shell.writeLayout("Input.layout", widgets);
        screen = new CountingBackScreen(&shell.screens(), &shell.application(), "Input.layout", order);
        shell.screens().addState("Input", screen);
        StateParams params;
        shell.screens().changeState(screen, params);
        // Key downs that no widget handles end at the layout.
        screen->getLayout()->subscribeEvent(CEGUI::Window::EventKeyDown,
                                           CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) {
                                               // CEGUI passes a key down that a widget leaves
                                               // unhandled up to its parents, so this counter shows
                                               // what reached the GUI and was used by no widget.
                                               // Returning true marks the event as handled.
                                               ++guiKeyDowns;
                                               return true;
                                           }));
    }

    void press(Keyboard::Key key, bool control = false)
    {
        // Sends a full press and release with the same control state, so a test can count on one
        // action per call whichever half triggers it.
        screen->keyPressed(key, false, control, false, false);
        screen->keyReleased(key, false, control, false, false);
    }

    FakeJoystickState joysticks;  // outlives the pads of the shell
    // Members are destroyed in reverse order, so the shell goes before the joysticks. Swapping the
    // two declarations would leave the application's gamepad manager with a destroyed joystick
    // source.
    TestShell shell;
    CountingBackScreen* screen = nullptr;
    int guiKeyDowns = 0;
};

TEST_F(ScreenInput, ReleasingTheCancelKeyGoesBackFromAnyWidget)
{
    enter(button("A", 0) + widgetXml("Editbox", "E", 1), {"A", "E"});
    press(Keyboard::Escape);
    // One return for a press and a release together shows that only one of the two acts.
    EXPECT_EQ(screen->backs, 1);
    press(Keyboard::Tab);
    ASSERT_EQ(screen->getFocusedWidget(), screen->widget("E"));
    press(Keyboard::Escape);
    EXPECT_EQ(screen->backs, 2) << "the edit box leaves the key-up to its layout";
}

TEST_F(ScreenInput, CtrlASelectsAllOnlyInAnEditboxAndNeverReachesTheGui)
{
    enter(button("A", 0) + widgetXml("Editbox", "E", 1, property("Text", "hello")), {"A", "E"});
    auto* box = static_cast<CEGUI::Editbox*>(screen->widget("E"));
    press(Keyboard::A, true);
    // The button has the focus here, so Ctrl+A must leave the text of the unfocused edit box
    // unselected.
    EXPECT_EQ(box->getSelectionLength(), 0u);
    press(Keyboard::Tab);
    press(Keyboard::A, true);
    EXPECT_EQ(box->getSelectionStartIndex(), 0u);
    // "hello" has five characters, so a selection from 0 to 5 covers all of it.
    EXPECT_EQ(box->getSelectionEndIndex(), 5u);
    // The count also covers the Tab typed in between: none of the key downs so far has ended at
    // the layout.
    EXPECT_EQ(guiKeyDowns, 0);
    press(Keyboard::B, true);
    EXPECT_EQ(guiKeyDowns, 1) << "other keys reach the GUI with control too";
}

TEST_F(ScreenInput, OnlyTheFirstPadDrivesTheMenus)
{
    // Xbox 360 pads: button 0 confirms, 1 cancels, 12 is down.
    joysticks.plug(0, "Controller (XBOX 360 For Windows)");
    joysticks.plug(1, "Controller (XBOX 360 For Windows)");
    Application& app = shell.application();
    // The assignment was built on the manager, so it is deleted first. The replacements are made
    // in the opposite order.
    delete app.controllerAssignment;
    delete app.gamepadManager;
    // Whatever the manager prints while it is built is caught and dropped, which keeps it out of
    // the test's output. Each capture has to be ended before another can begin.
    testing::internal::CaptureStdout();
    app.gamepadManager = new GamepadManager(joysticks);
    testing::internal::GetCapturedStdout();
    app.controllerAssignment = new ControllerAssignment(app.gamepadManager);
    enter(button("A", 0) + button("B", 1), {"A", "B"});

    // A pad's menu command lasts until the frame's end: an event of the
    // second pad in that frame must not act on the first pad's command.
    const struct
    {
        unsigned pad, button;
        bool sameFrame;
        const char* focused;
        // Running totals since the start, not changes per step: after the third step clicksOfA
        // stays at 1 to the end.
        int clicksOfA, backs;
    } steps[] = {{1, 0, false, "A", 0, 0}, {1, 1, false, "A", 0, 0},  {0, 0, false, "A", 1, 0},
                 {0, 12, false, "B", 1, 0}, {1, 3, true, "B", 1, 0}, {0, 1, false, "B", 1, 1}};
    // Confirm and cancel on pad 1 do nothing. On pad 0, confirm clicks A and down moves to B. Pad
    // 1 then reports a button in the same frame: if that repeated pad 0's down, the focus would
    // wrap from B to A. Last, cancel on pad 0 goes back once.
    for (const auto& step : steps)
    {
        // The update begins a new frame and ends the previous menu command. Skipping it keeps pad
        // 0's down command standing while pad 1's event arrives, which is the situation the fifth
        // step needs.
        if (!step.sameFrame)
            app.gamepadManager->update();
        app.gamepadManager->onButtonReleased(step.pad, step.button);
        EXPECT_EQ(screen->getFocusedWidget(), screen->widget(step.focused)) << step.pad << "/" << step.button;
        EXPECT_EQ(screen->activations["A"], step.clicksOfA) << step.pad << "/" << step.button;
        EXPECT_EQ(screen->backs, step.backs) << step.pad << "/" << step.button;
    }
}
}  // namespace
