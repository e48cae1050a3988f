// Every widget a screen looks up exists in its layout, with the class its
// behaviour needs: a missing or mistyped widget would end the client at start-up
// (or, for the head-up displays, when a race starts).
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include "NullRendererGUI.h"

namespace
{
// What a widget must be for its screen to use it. The order matters: kindName uses the value as an
// index into its names, so a new kind needs its name at the same place there.
enum class Kind
{
    Window,  // any window: a container, a page, a panel
    Text,    // shows a text the screen sets
    Image,
    PushButton,
    ToggleButton,
    Editbox,
    Combobox,
    MultiColumnList,
    Listbox,
    Slider,
    ScrollablePane,
    FrameWindow,
    ProgressBar,
};

// CEGUI has no separate widget class for a static text or a static image, so a cast cannot tell
// them apart; the name of the window renderer can.
bool hasRenderer(CEGUI::Window* window, const char* renderer)
{
    return window->getWindowRendererName() == renderer;
}

// Text and Image are told by their renderer, the other kinds by the C++ class, since screens cast
// to it to reach the widget's own functions. A cast also accepts a class derived from the one
// asked for. Window accepts anything, so for that kind only the existence of the path counts.
bool isKind(CEGUI::Window* window, Kind kind)
{
    switch (kind)
    {
    case Kind::Window: return true;
    case Kind::Text: return hasRenderer(window, "Core/StaticText");
    case Kind::Image: return hasRenderer(window, "Core/StaticImage");
    case Kind::PushButton: return dynamic_cast<CEGUI::PushButton*>(window) != nullptr;
    case Kind::ToggleButton: return dynamic_cast<CEGUI::ToggleButton*>(window) != nullptr;
    case Kind::Editbox: return dynamic_cast<CEGUI::Editbox*>(window) != nullptr;
    case Kind::Combobox: return dynamic_cast<CEGUI::Combobox*>(window) != nullptr;
    case Kind::MultiColumnList: return dynamic_cast<CEGUI::MultiColumnList*>(window) != nullptr;
    case Kind::Listbox: return dynamic_cast<CEGUI::Listbox*>(window) != nullptr;
    case Kind::Slider: return dynamic_cast<CEGUI::Slider*>(window) != nullptr;
    case Kind::ScrollablePane: return dynamic_cast<CEGUI::ScrollablePane*>(window) != nullptr;
    case Kind::FrameWindow: return dynamic_cast<CEGUI::FrameWindow*>(window) != nullptr;
    case Kind::ProgressBar: return dynamic_cast<CEGUI::ProgressBar*>(window) != nullptr;
    }
    // Reached only by a value outside the enumeration; with no default case above, a compiler can
    // warn about a kind that was forgotten.
    return false;
}

const char* kindName(Kind kind)
{
    // In the order of Kind, thirteen names for thirteen kinds: Slider has the value 9 and finds
    // "slider" at index 9.
    const char* names[] = {"window",    "text",     "image",             "push button", "toggle button",
                           "edit box",  "combo box", "multi-column list", "list box",    "slider",
                           "scrollable pane", "frame window", "progress bar"};
    return names[static_cast<int>(kind)];
}

// One expectation: where a widget must be and what it must be able to do.
struct Widget
{
    std::string path;  // a name path; "Dialog>Name": a widget of that dialog (see dialogWidget)
    Kind kind;
};

// A dialog's widgets sit two levels below its frame window (in its client
// area), so that closing the dialog from its focused button finds the frame.
CEGUI::Window* dialogWidget(CEGUI::Window* root, const std::string& path, std::string& problem)
{
    // "Alert>Ok" has its mark at 5, which gives the dialog "Alert" and the widget name "Ok".
    const size_t mark = path.find('>');
    // CEGUI's getChild throws for an unknown name, so a missing dialog ends the test with an
    // exception and does not fill in problem.
    CEGUI::Window* dialog = root->getChild(path.substr(0, mark));
    // Searches by name at any depth and returns null when nothing matches, so the depth has to be
    // checked separately below.
    CEGUI::Window* widget = dialog->getChildRecursive(path.substr(mark + 1));
    // The two parent steps cannot meet a null: the widget is below the dialog, which is itself
    // below the root. A button placed directly in the dialog has the root as its second parent and
    // is reported, as is one nested three levels deep.
    if (widget == nullptr)
        problem = "missing";
    else if (widget->getParent()->getParent() != dialog)
        problem = "not two levels below its dialog";
    // A widget at the wrong depth is still returned, so callers must look at problem and not only
    // at the pointer.
    return widget;
}

// Looks a widget up without stopping at the first bad path: the reason goes into problem, which
// stays untouched on success. The caller passes it in empty.
CEGUI::Window* find(CEGUI::Window* root, const std::string& path, std::string& problem)
{
    if (path.find('>') != std::string::npos)
        return dialogWidget(root, path, problem);
    // Asked first because getChild throws for a path that does not exist, and the remaining
    // widgets should still be checked.
    if (!root->isChild(path))
    {
        problem = "missing";
        return nullptr;
    }
    return root->getChild(path);
}

// Loads the layouts without any screen code. The GUI is made once for the suite, while each test
// loads one layout into root and TearDown destroys it, so no widget passes from one test to the
// next.
class ScreenLayouts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { gui = new NullRendererGUI(800.0f, 600.0f); }
    static void TearDownTestSuite()
    {
        delete gui;
        gui = nullptr;
    }

    void TearDown() override
    {
        // Still null when loading threw or returned nothing; there is no layout to destroy then.
        if (root != nullptr)
            gui->destroyLayout(root);
    }

    void load(const std::string& file)
    {
        // Turns an exception from a broken layout into a failure that names the file.
        ASSERT_NO_THROW(root = gui->loadLayout(file)) << file;
        ASSERT_NE(root, nullptr);
    }

    // Checks the whole list with expectations, so that a single run names every widget that is
    // wrong. A test that goes on to use the widgets has to ask HasFailure first.
    void expectWidgets(const std::vector<Widget>& widgets)
    {
        for (const Widget& expected : widgets)
        {
            // Made anew for each widget, since an old message would make the next one count as
            // failed.
            std::string problem;
            CEGUI::Window* window = find(root, expected.path, problem);
            // The order of the two conditions matters: window may be null when problem is filled,
            // and isKind would call into it.
            if (problem.empty() && !isKind(window, expected.kind))
                problem = std::string("a ") + window->getType().c_str() + ", not a " + kindName(expected.kind);
            // A missing button reads "Alert>Ok: missing"; one of another class is reported with
            // its CEGUI type and the kind that was wanted.
            EXPECT_TRUE(problem.empty()) << expected.path << ": " << problem;
        }
    }

    // Throws for an unknown path, so it is meant for widgets that expectWidgets has already found.
    CEGUI::Window* widget(const std::string& path) { return root->getChild(path); }

    static NullRendererGUI* gui;
    CEGUI::Window* root = nullptr;
};

NullRendererGUI* ScreenLayouts::gui = nullptr;

// The seventeen control actions, each with a key button in the settings.
const char* actions[] = {"Enter",         "Cancel",     "Scores",     "Throttle",  "Brake",     "TurnLeft",
                         "TurnRight",     "UseBonus",   "LookBack",   "ChangeCamera", "Throttle2", "Brake2",
                         "TurnLeft2",     "TurnRight2", "UseBonus2",  "LookBack2", "ChangeCamera2"};

// One display for a single view, two for a window split in half and four for quarters: seven
// containers that must hold the same widgets, since a player's display may be any of them.
const char* hudContainers[] = {"WholeScreen",       "DemiScreen/HUD1",    "DemiScreen/HUD2",   "QuarterScreen/HUD1",
                               "QuarterScreen/HUD2", "QuarterScreen/HUD3", "QuarterScreen/HUD4"};

// Lists what one display must hold: thirteen single widgets and three rows of three, 22 in all.
// The paths are built relative to the container and get its name in front at the end.
std::vector<Widget> hudWidgets(const std::string& container)
{
    std::vector<Widget> widgets = {
        {"SpeedLabel", Kind::Text},          {"SpeedBar", Kind::ProgressBar},     {"BonusGUIImage", Kind::Image},
        {"SpeedBonusImage", Kind::Image},    {"ShieldBonusImage", Kind::Image},   {"MineBonusImage", Kind::Image},
        {"FurtherBonusImage", Kind::Image},  {"BonusActiveGUI", Kind::Image},     {"PositionLabel", Kind::Text},
        {"WrongWayIcon", Kind::Image},       {"GameOverIcon", Kind::Image},       {"FinishedIcon", Kind::Image},
        {"DebugLabel", Kind::Text},
    };
    for (const char* row : {"1", "2", "3"})
    {
        // The std::string is needed, as two character pointers cannot be added. Each row has a
        // number, a name and an image whose name carries the row in the middle, such as
        // PositionGuiPlayerRow2Image.
        widgets.push_back({std::string("PositionGuiPlayerNumberRow") + row, Kind::Text});
        widgets.push_back({std::string("PositionGuiPlayerNameRow") + row, Kind::Text});
        widgets.push_back({std::string("PositionGuiPlayerRow") + row + "Image", Kind::Image});
    }
    // For the second half view, "SpeedBar" becomes "DemiScreen/HUD2/SpeedBar".
    for (Widget& widget : widgets)
        widget.path = container + "/" + widget.path;
    return widgets;
}
}  // namespace

TEST_F(ScreenLayouts, MainMenuHasItsButtonsAndLoginFrame)
{
    load("Main.layout");
    // Slash paths fix the exact place of a widget. "Login" is used three times: for the frame, for
    // the button within it and as part of the window's name, so a search by name alone could find
    // the wrong one.
    expectWidgets({
        {"Online", Kind::PushButton},
        {"Local", Kind::PushButton},
        {"Settings", Kind::PushButton},
        {"Credits", Kind::PushButton},
        {"Quit", Kind::PushButton},
        {"Login", Kind::FrameWindow},
        {"Login/LoginWindow", Kind::Window},
        {"Login/LoginWindow/EBLogin", Kind::Editbox},
        {"Login/LoginWindow/Password", Kind::Editbox},
        {"Login/LoginWindow/Login", Kind::PushButton},
        {"Login/LoginWindow/Loading", Kind::Window},
        {"Login/LoginWindow/Register", Kind::PushButton},
        {"Login/LoginWindow/Quit", Kind::PushButton},
        {"Login/AlertWindow", Kind::Window},
        {"Login/AlertWindow/Text", Kind::Text},
        {"Login/AlertWindow/Offline", Kind::PushButton},
        {"Login/AlertWindow/Ok", Kind::PushButton},
    });
    // Cancel closes the login frame through the focused widget's parent's parent.
    for (const char* focusable : {"LoginWindow/EBLogin", "LoginWindow/Password", "LoginWindow/Login",
                                  "LoginWindow/Register", "LoginWindow/Quit", "AlertWindow/Offline", "AlertWindow/Ok"})
        EXPECT_EQ(widget("Login")->getChild(focusable)->getParent()->getParent(), widget("Login")) << focusable;
}

TEST_F(ScreenLayouts, MultiplayerMenuHasItsTabsPanelsAndAlert)
{
    load("Multiplayer.layout");
    // The alert's widgets use the ">" form, which fixes their depth below the frame but leaves the
    // name of the window in between open. ServersList is both a tab button and the list on its
    // page; only the path tells them apart.
    expectWidgets({
        {"ServersList", Kind::PushButton},
        {"DirectConnection", Kind::PushButton},
        {"ContentWindow", Kind::Window},
        {"ContentWindow/ZELKServers", Kind::Window},
        {"ContentWindow/ZELKServers/ServersList", Kind::MultiColumnList},
        {"ContentWindow/ZELKServers/Connect", Kind::PushButton},
        {"ContentWindow/ZELKServers/Refresh", Kind::PushButton},
        {"ContentWindow/ZELKServers/Loading", Kind::Window},
        {"ContentWindow/Direct", Kind::Window},
        {"ContentWindow/Direct/Login", Kind::Editbox},
        {"ContentWindow/Direct/Server", Kind::Editbox},
        {"ContentWindow/Direct/Port", Kind::Editbox},
        {"ContentWindow/Direct/Connect", Kind::PushButton},
        {"Back", Kind::PushButton},
        {"Alert", Kind::FrameWindow},
        {"Alert>Text", Kind::Text},
        {"Alert>Ok", Kind::PushButton},
    });
}

TEST_F(ScreenLayouts, LobbyHasItsServerAndPlayerGroups)
{
    load("Lobby.layout");
    // The player names need a list box, as their number changes, while the server's details are
    // plain texts.
    expectWidgets({
        {"Title", Kind::Text},
        {"GroupServer", Kind::Window},
        {"GroupServer/ServerName", Kind::Text},
        {"GroupServer/ServerMotd", Kind::Text},
        {"GroupServer/MaxPlayerNbr", Kind::Text},
        {"GroupPlayers", Kind::Window},
        {"GroupPlayers/PlayerNames", Kind::Listbox},
        {"Back", Kind::PushButton},
    });
}

TEST_F(ScreenLayouts, CreditsHaveTheirWayBack)
{
    load("Credits.layout");
    expectWidgets({{"Back", Kind::PushButton}});
}

TEST_F(ScreenLayouts, SoloSetupHasFourPlayerRowsTheLaterOnesNotAdded)
{
    load("Singleplayer.layout");
    const std::string rows = "ContentWindow/PlayersWindow/";
    // The first player has no buttons to be added or removed, so that row is listed apart from the
    // other three.
    std::vector<Widget> widgets = {
        {"Back", Kind::PushButton},
        {"Play", Kind::PushButton},
        {"ContentWindow/RandomSeed", Kind::PushButton},
        {"ContentWindow/Seed", Kind::Editbox},
        {rows + "PlayerOne", Kind::Window},
        {rows + "PlayerOne/PlayerName", Kind::Editbox},
        {rows + "PlayerOne/Controllers", Kind::Combobox},
    };
    for (const char* row : {"PlayerTwo", "PlayerThree", "PlayerFour"})
    {
        const std::string path = rows + row;
        // Seven entries for each later row; with the seven above this makes 28 widgets.
        widgets.insert(widgets.end(), {{path, Kind::Window},
                                       {path + "/AddPlayer", Kind::PushButton},
                                       {path + "/DelPlayer", Kind::PushButton},
                                       {path + "/PlayerNameLabel", Kind::Text},
                                       {path + "/PlayerName", Kind::Editbox},
                                       {path + "/ControllersLabel", Kind::Text},
                                       {path + "/Controllers", Kind::Combobox}});
    }
    expectWidgets(widgets);
    // The checks below fetch widgets with getChild, which throws when one is missing; the failures
    // already reported say more than that exception would.
    if (HasFailure())
        return;

    // Not added: only "AddPlayer" shows; the screen sets rows 3 and 4 on entry, row 2 never.
    for (const char* row : {"PlayerTwo", "PlayerThree", "PlayerFour"})
    {
        // In CEGUI isVisible tells a window's own flag and ignores its ancestors, so each widget
        // of the row is asked by itself.
        CEGUI::Window* window = widget(rows + row);
        EXPECT_TRUE(window->getChild("AddPlayer")->isVisible()) << row;
        for (const char* hidden : {"DelPlayer", "PlayerNameLabel", "PlayerName", "ControllersLabel", "Controllers"})
            EXPECT_FALSE(window->getChild(hidden)->isVisible()) << row << "/" << hidden;
    }
    // The row is faded but enabled. A disabled row would also disable the button within it that
    // adds the player.
    EXPECT_FALSE(widget(rows + "PlayerTwo")->isDisabled());
    EXPECT_FLOAT_EQ(widget(rows + "PlayerTwo")->getAlpha(), 0.3f);
}

TEST_F(ScreenLayouts, SettingsHaveTheirTabsPagesDialogsAndKeyButtons)
{
    load("Settings.layout");
    // The prefixes end in a slash, so a widget's name can be appended directly.
    const std::string video = "ContentWindow/Video/", audio = "ContentWindow/Audio/",
                      pads = "ContentWindow/Gamepads/", keys = "ContentWindow/Controls/ScrollablePane/";
    // The key buttons are inside the scrollable pane, but KeyboardReset is its sibling and so does
    // not scroll with them. The three dialogs use the ">" form because Cancel must be able to find
    // their frames from a focused button.
    std::vector<Widget> widgets = {
        {"VideoBtn", Kind::PushButton},
        {"AudioBtn", Kind::PushButton},
        {"KeyboardBtn", Kind::PushButton},
        {"GamepadsBtn", Kind::PushButton},
        {"Back", Kind::PushButton},
        {"Apply", Kind::PushButton},
        {"ContentWindow/Controls/KeyboardReset", Kind::PushButton},
        {"ContentWindow/Video", Kind::Window},
        {"ContentWindow/Audio", Kind::Window},
        {"ContentWindow/Controls", Kind::Window},
        {"ContentWindow/Gamepads", Kind::Window},
        {"ContentWindow/Controls/ScrollablePane", Kind::ScrollablePane},
        {video + "Fullscreen", Kind::ToggleButton},
        {video + "Resolutions", Kind::Combobox},
        {video + "MSAA", Kind::Combobox},
        {video + "AF", Kind::Combobox},
        {video + "SQ", Kind::Combobox},
        {video + "Skybox", Kind::Combobox},
        {audio + "Mute", Kind::ToggleButton},
        {audio + "MasterVolume/Slider", Kind::Slider},
        {audio + "MusicVolume/Slider", Kind::Slider},
        {audio + "EffectsVolume/Slider", Kind::Slider},
        {"Alert", Kind::FrameWindow},
        {"Alert>Text", Kind::Text},
        {"Alert>Ok", Kind::PushButton},
        {"Confirm", Kind::FrameWindow},
        {"Confirm>Text", Kind::Text},
        {"Confirm>Ok", Kind::PushButton},
        {"Confirm>Cancel", Kind::PushButton},
        {"Timed", Kind::FrameWindow},
        {"Timed>Text", Kind::Text},
        {"Timed>Ok", Kind::PushButton},
        {"Timed>Revert", Kind::PushButton},
        {pads + "Ps3ControllerImage", Kind::Image},
        {pads + "XboxControllerImage", Kind::Image},
        {pads + "LeftArrow", Kind::PushButton},
        {pads + "RightArrow", Kind::PushButton},
    };
    // Four fixed slots, one text for each controller that can be listed.
    for (const char* slot : {"1", "2", "3", "4"})
        widgets.push_back({pads + "Controller" + slot, Kind::Text});
    // The action's name is part of the widget's name: "Throttle2" needs a button called
    // "KeyboardThrottle2". An action added to the list therefore needs a button in the layout as
    // well.
    for (const char* action : actions)
        widgets.push_back({keys + "Keyboard" + action, Kind::PushButton});
    expectWidgets(widgets);
}

TEST_F(ScreenLayouts, RaceScreenHasItsMenusAndHeadUpDisplays)
{
    load("Game.layout");
    // These sixteen exist once for the screen, whatever the number of players; the displays of the
    // single views are appended below.
    std::vector<Widget> widgets = {
        {"Menu", Kind::Window},
        {"Menu/Resume", Kind::PushButton},
        {"Menu/Settings", Kind::PushButton},
        {"Menu/Quit", Kind::PushButton},
        {"Scores", Kind::Window},
        {"Scores/Entry", Kind::Window},
        {"Scores/Entry/Position", Kind::Text},
        {"Scores/Entry/Login", Kind::Text},
        {"Scores/Body", Kind::Window},
        {"LoadingScreen", Kind::Window},
        {"LoadingScreen/Progress", Kind::ProgressBar},
        {"WholeScreen", Kind::Window},
        {"DemiScreen", Kind::Window},
        {"QuarterScreen", Kind::Window},
        {"QuarterScreen/PlaceholderLogo", Kind::Window},
        {"CountdownLabel", Kind::Text},
    };
    for (const char* container : hudContainers)
    {
        // Kept in a variable because begin and end must belong to the same vector; two calls in
        // the insert would give iterators of two different ones. Seven displays of 22 widgets
        // bring the list to 170.
        const std::vector<Widget> hud = hudWidgets(container);
        widgets.insert(widgets.end(), hud.begin(), hud.end());
    }
    expectWidgets(widgets);
    // Without the row template or the body, the steps below would throw.
    if (HasFailure())
        return;

    // The score table clones its row template, children included, into its body.
    CEGUI::Window* row = widget("Scores/Entry")->clone(true);
    // Renamed before it is attached, since CEGUI requires names to be unique among the children of
    // one parent and further rows are clones of the same template.
    row->setName("ScoreEntry_0");
    // Once attached, the row is part of the layout's tree and is destroyed along with its parent.
    widget("Scores/Body")->addChild(row);
    EXPECT_TRUE(widget("Scores/Body")->isChild("ScoreEntry_0/Position"));
    EXPECT_TRUE(widget("Scores/Body")->isChild("ScoreEntry_0/Login"));
}

TEST_F(ScreenLayouts, ShipNameTagHasItsText)
{
    load("HUDPlayerName.layout");
    // The text sits directly below the root, so its path is just its name.
    expectWidgets({{"PlayerName", Kind::Text}});
}
