/*
 * Runs the page on which local players are added, given devices and sent to the race. The
 * constructor finds each row's widgets and connects their events, and enter resets the page
 * whenever it is shown. From then on button clicks, device choices and pads coming or going end in
 * the same few row methods. Devices are kept by application->controllerAssignment, so after a
 * change there every row's list is refilled. Rows are numbered from 1 but stored from index 0,
 * hence the `row - 1` in the row methods.
 */
#include "SoloMenuScreen.h"

#include <cstdlib>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "CEGUIText.h"
#include "Logger/Logger.h"
#include "SeedText.h"
#include "Shell/Application.h"
#include "Shell/ControllerAssignment.h"
#include "Shell/GamepadManager.h"

namespace
{
// Opacity of a row's window: full for a racing player, faint for a row that can be added, almost
// invisible for one that cannot.
const float addedAlpha = 1.0f;
const float availableAlpha = 0.3f;
const float unavailableAlpha = 0.05f;
}  // namespace

// The base class has loaded the layout before these members are set. CEGUI's getChild throws on an
// unknown path, so the names here must match the layout file.
SoloMenuScreen::SoloMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Singleplayer.layout"),
      backButton(layout->getChild("Back")),
      playButton(layout->getChild("Play")),
      randomSeedButton(layout->getChild("ContentWindow/RandomSeed")),
      seed(layout->getChild("ContentWindow/Seed"))
{
    CEGUI::Window* playersWindow = layout->getChild("ContentWindow/PlayersWindow");
    const char* rowNames[] = {"PlayerOne", "PlayerTwo", "PlayerThree", "PlayerFour"};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = lookUpRow(playersWindow, rowNames[i], i == 0);
    backButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber(&SoloMenuScreen::onBackClicked, this));
    playButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber(&SoloMenuScreen::onPlayClicked, this));
    randomSeedButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                     CEGUI::Event::Subscriber(&SoloMenuScreen::onRandomSeedClicked, this));
    for (unsigned row = 1; row <= rows.size(); ++row)
        subscribeRow(row);
    // Subscriber needs the object's type to match the member function's class, hence the cast to
    // AState.
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
    addFocusable(seed);
    addFocusable(randomSeedButton);
    addFocusable(playButton);
    addFocusable(backButton);
    // Enter starts the race wherever the focus is.
    setDefaultButton(layout, playButton);
}

SoloMenuScreen::PlayerRow SoloMenuScreen::lookUpRow(CEGUI::Window* playersWindow, const char* name, bool first)
{
    PlayerRow row;
    row.window = playersWindow->getChild(name);
    row.playerName = row.window->getChild("PlayerName");
    row.controllers = row.window->getChild("Controllers");
    row.added = first;
    // Row 1 cannot be added or removed, so its remaining pointers stay null and must not be used.
    if (first)
        return row;
    row.addPlayer = row.window->getChild("AddPlayer");
    row.delPlayer = row.window->getChild("DelPlayer");
    row.playerNameLabel = row.window->getChild("PlayerNameLabel");
    row.controllersLabel = row.window->getChild("ControllersLabel");
    return row;
}

// Connects one row's events. The handlers capture the row number by value, because they run long
// after this call has returned.
void SoloMenuScreen::subscribeRow(unsigned row)
{
    PlayerRow& r = rows[row - 1];
    r.controllers->subscribeEvent(CEGUI::Combobox::EventListSelectionAccepted, [this, row](const CEGUI::EventArgs&) {
        const CEGUI::ListboxItem* item = static_cast<CEGUI::Combobox*>(rows[row - 1].controllers)->getSelectedItem();
        // With nothing selected the name is empty, the same value removeRow passes to leave a
        // player without a device.
        assignController(row, item != nullptr ? std::string(item->getText().c_str()) : std::string());
        return true;
    });
    // The add and remove buttons of row 1 are null, so subscribing to them would crash.
    if (row == 1)
        return;
    r.addPlayer->subscribeEvent(CEGUI::PushButton::EventClicked, [this, row](const CEGUI::EventArgs&) {
        addRow(row);
        return true;
    });
    r.delPlayer->subscribeEvent(CEGUI::PushButton::EventClicked, [this, row](const CEGUI::EventArgs&) {
        removeRow(row);
        return true;
    });
}

// Clears the seed and takes rows 3 and 4 out of the race; row 2 stays as the player left it.
void SoloMenuScreen::enter(StateParams& params)
{
    AState::enter(params);
    setWidgetText(seed, "");
    refreshAllControllers();
    removeRow(3);
    // removeRow leaves a row open for adding, so it is closed again here. offerPadRows must come
    // last to reopen the rows for which there are pads.
    showRowNotAdded(3, false);
    removeRow(4);
    showRowNotAdded(4, false);
    offerPadRows();
    AState::releaseParams(params);
}

bool SoloMenuScreen::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    (void)event;
    // Every racing player needs a device.
    bool playable = true;
    for (const PlayerRow& row : rows)
    {
        const CEGUI::ListboxItem* item = static_cast<CEGUI::Combobox*>(row.controllers)->getSelectedItem();
        // refreshControllers selects the player's own device, so an empty text on an added row
        // means the player has none, and "Play" is disabled.
        if (row.added && item != nullptr && item->getText().empty())
            playable = false;
    }
    playButton->setEnabled(playable);
    return true;
}

// Puts the player's current device first and selected, followed by the ones still available. A
// player without a device gets an empty first entry.
void SoloMenuScreen::refreshControllers(unsigned row)
{
    auto* box = static_cast<CEGUI::Combobox*>(rows[row - 1].controllers);
    box->resetList();
    ControllerAssignment* assignment = application->controllerAssignment;
    const std::string own = assignment->getDeviceName(static_cast<int>(row));
    auto* first = new CEGUI::ListboxTextItem(own);
    box->addItem(first);
    box->setItemSelectState(first, true);
    box->setText(own);
    for (const std::string& device : assignment->getAvailableDevices())
    {
        // The own device is already at the top and must not appear twice.
        if (device != own)
            box->addItem(new CEGUI::ListboxTextItem(device));
    }
}

void SoloMenuScreen::refreshAllControllers()
{
    for (unsigned row = 1; row <= rows.size(); ++row)
        refreshControllers(row);
}

// A device taken or given up by one player changes what the others can choose, so all lists are
// refilled, not just this one.
void SoloMenuScreen::assignController(unsigned player, const std::string& device)
{
    application->controllerAssignment->assign(device, static_cast<int>(player));
    refreshAllControllers();
}

// Adds the lower rows first so that the racing rows have no gap: adding row 4 also adds 3 and 2.
void SoloMenuScreen::addRow(unsigned row)
{
    if (row >= 3)
        addRow(row - 1);
    PlayerRow& r = rows[row - 1];
    r.added = true;
    r.window->setAlpha(addedAlpha);
    r.addPlayer->setEnabled(false);
    r.addPlayer->hide();
    for (CEGUI::Window* child : {r.delPlayer, r.playerNameLabel, r.playerName, r.controllersLabel, r.controllers})
        child->show();
}

// The counterpart of addRow: removing row 2 first removes 4, then 3. Each row gives up its device
// before it is hidden.
void SoloMenuScreen::removeRow(unsigned row)
{
    if (row <= 3)
        removeRow(row + 1);
    assignController(row, "");
    showRowNotAdded(row, true);
}

void SoloMenuScreen::showRowNotAdded(unsigned row, bool available)
{
    PlayerRow& r = rows[row - 1];
    r.added = false;
    // Disabling the window also disables its children, so the add button cannot be clicked even
    // though it is enabled and shown below.
    r.window->setEnabled(available);
    r.window->setAlpha(available ? availableAlpha : unavailableAlpha);
    r.addPlayer->setEnabled(true);
    r.addPlayer->show();
    for (CEGUI::Window* child : {r.delPlayer, r.playerNameLabel, r.playerName, r.controllersLabel, r.controllers})
        child->hide();
}

// Only for rows that are not racing: it sets the faint opacity and expects showRowNotAdded to have
// arranged the widgets.
void SoloMenuScreen::setRowAvailable(unsigned row)
{
    rows[row - 1].window->setEnabled(true);
    rows[row - 1].window->setAlpha(availableAlpha);
}

// One pad opens row 3 and two open row 4 as well. Rows are only opened here; gamepadDisconnected
// closes them.
void SoloMenuScreen::offerPadRows()
{
    const unsigned pads = application->gamepadManager->count();
    if (pads >= 1 && !rows[2].added)
        setRowAvailable(3);
    if (pads >= 2 && !rows[3].added)
        setRowAvailable(4);
}

void SoloMenuScreen::gamepadConnected(unsigned id)
{
    // The base class updates the controller assignment, so it has to run before the lists are read
    // from it.
    AState::gamepadConnected(id);
    refreshAllControllers();
    offerPadRows();
}

void SoloMenuScreen::gamepadDisconnected(unsigned id)
{
    AState::gamepadDisconnected(id);
    refreshAllControllers();
    // With one pad left row 4 goes, with none row 3, whichever pad left.
    const unsigned pads = application->gamepadManager->count();
    // Row 0 stands for no change, the case when two or more pads remain.
    const unsigned row = pads == 1 ? 4 : pads == 0 ? 3 : 0;
    if (row == 0)
        return;
    assignController(row, "");
    showRowNotAdded(row, false);
}

// A valid number is used as typed; an empty box or any other text gets a random draw, and only the
// latter is logged.
unsigned SoloMenuScreen::seedFromText() const
{
    const std::string text = widgetText(seed);
    if (text.empty())
        return static_cast<unsigned>(std::rand());
    if (std::optional<unsigned> value = parseSeedText(text))
        return *value;
    // Not a number: the player gets a track all the same.
    const unsigned drawn = static_cast<unsigned>(std::rand());
    Logger::instance().info("Seed \"{}\" is not a number from 0 to 4294967295; racing on {}", text, drawn);
    return drawn;
}

bool SoloMenuScreen::onPlayClicked(const CEGUI::EventArgs& args)
{
    (void)args;
    // There is one slot per row and those of absent players stay empty: with rows 1 and 2 racing,
    // `players` is 2 and the last two names are blank.
    std::vector<std::string> names(rows.size());
    unsigned players = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (!rows[i].added)
            continue;
        names[i] = widgetText(rows[i].playerName);
        ++players;
    }
    StateParams params;
    params["Seed"] = new StateParam();
    // The seed travels as an int, so values above 2147483647 turn negative (4294967295 becomes
    // -1); casting back to unsigned restores them.
    params["Seed"]->set<int>(static_cast<int>(seedFromText()));
    params["Players"] = new StateParam();
    params["Players"]->set<unsigned>(players);
    params["Names"] = new StateParam();
    params["Names"]->set<std::vector<std::string>>(names);
    // The entries allocated above are not deleted here. They are handed to the next state, and
    // enter shows how a receiving state frees them with releaseParams.
    changeState("GameScreen", params);
    return true;
}

bool SoloMenuScreen::onRandomSeedClicked(const CEGUI::EventArgs& args)
{
    (void)args;
    // The number goes into the box rather than straight to the race, so the player can see or edit
    // it before seedFromText reads it.
    setWidgetText(seed, std::to_string(std::rand()));
    return true;
}

bool SoloMenuScreen::onBackClicked(const CEGUI::EventArgs& args)
{
    (void)args;
    popState();
    return true;
}
