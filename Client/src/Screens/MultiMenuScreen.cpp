/*
 * Lets the player choose a game server and hands the choice to the lobby. refreshServerList sends
 * a request, by button or timer; the answer reaches onServerList on the web client's thread, waits
 * under listMutex, and is moved to the widgets by takeServerListAnswer in a frame step. List rows
 * carry pointers into servers, which is how a selection or double click finds its entry. The list
 * and the typed address both end in connectTo. While the alert is up, the tabs and Back are
 * disabled and key releases are swallowed.
 */
#include "MultiMenuScreen.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "CEGUIDialog.h"
#include "CEGUIPortMatcher.h"
#include "CEGUIRemoteText.h"
#include "Logger/Logger.h"
#include "FocusedDialog.h"
#include "Shell/PortText.h"
#include "RemoteText.h"
#include "WebFailureText.h"
#include "Shell/Application.h"
#include "Shell/StateManager.h"

namespace
{
const char* const DefaultHost = "localhost";
const char* const DefaultPort = "7896";
const char* const SelectionBrush = "Korvane/MultiListSelectionBrush";

// The utf8 cast makes CEGUI decode the bytes as UTF-8; its plain char constructor would take each
// byte as a character of its own.
CEGUI::String fromUtf8(const std::string& text)
{
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text.c_str()));
}

// Counts of -1 and 16 give "0 / 16".
std::string playersText(int current, int maximum)
{
    // The service's counts; a negative one is shown as none.
    return std::to_string(std::max(current, 0)) + " / " + std::to_string(std::max(maximum, 0));
}
}  // namespace

MultiMenuScreen::MultiMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Multiplayer.layout")
{
    // Answers may come in from here on, before the widgets are known: onServerList touches only
    // the members under listMutex, no widget.
    stateManager->getZelkClient()->attach(this);
    lookUpWidgets();
    setUpServerList();
    portMatcher = restrictToPortText(static_cast<CEGUI::Editbox*>(directPort));
    listConnect->setEnabled(false);
    directConnect->setEnabled(false);
    subscribeHandlers();

    for (CEGUI::Window* widget : {tabButtons[0], tabButtons[1], static_cast<CEGUI::Window*>(serverList), listConnect,
                                  refresh, directLogin, directServer, directPort, directConnect, backButton, alertOk})
        addFocusable(widget);
    setDefaultButton(panels[1], directConnect);
}

MultiMenuScreen::~MultiMenuScreen()
{
    // The screen manager stops the web client before it deletes the screens.
    if (Network::IZELKClient* zelk = stateManager->getZelkClient())
        zelk->detach(this);
    // The edit box holds a plain pointer to portMatcher, which is destroyed right after this body,
    // so the box has to let go of it first.
    static_cast<CEGUI::Editbox*>(directPort)->setValidator(nullptr);
}

// Fills the widget pointers that the rest of the class uses unchecked, so it runs before any other
// set-up step. CEGUI's getChild throws when the layout lacks a name. Index i pairs a tab button
// with its panel, and "ServersList" names both a tab button and the list inside the first panel.
void MultiMenuScreen::lookUpWidgets()
{
    tabButtons[0] = layout->getChild("ServersList");
    tabButtons[1] = layout->getChild("DirectConnection");
    CEGUI::Window* content = layout->getChild("ContentWindow");
    panels[0] = content->getChild("ZELKServers");
    panels[1] = content->getChild("Direct");
    serverList = static_cast<CEGUI::MultiColumnList*>(panels[0]->getChild("ServersList"));
    listConnect = panels[0]->getChild("Connect");
    refresh = panels[0]->getChild("Refresh");
    loadingText = panels[0]->getChild("Loading");
    directLogin = panels[1]->getChild("Login");
    directServer = panels[1]->getChild("Server");
    directPort = panels[1]->getChild("Port");
    directConnect = panels[1]->getChild("Connect");
    backButton = layout->getChild("Back");
    alert = layout->getChild("Alert");
    alertText = findDialogWidget(alert, "Text");
    alertOk = findDialogWidget(alert, "Ok");
}

void MultiMenuScreen::setUpServerList()
{
    // The widths are shares of the list's own width and add up to 0.93.
    serverList->addColumn("Name", 0, cegui_reldim(0.2f));
    serverList->addColumn("Description", 1, cegui_reldim(0.6f));
    serverList->addColumn("Players", 2, cegui_reldim(0.13f));
    // One whole row at a time, so the first selected item is enough to tell which server is meant.
    serverList->setSelectionMode(CEGUI::MultiColumnList::RowSingle);
    serverList->setShowHorzScrollbar(false);
    serverList->setUserColumnDraggingEnabled(false);
}

void MultiMenuScreen::subscribeHandlers()
{
    using CEGUI::Event;
    using CEGUI::PushButton;
    // Wraps an action that needs no event arguments; returning true marks the event as handled.
    auto handler = [](auto action) {
        return Event::Subscriber([action](const CEGUI::EventArgs&) {
            action();
            return true;
        });
    };
    tabButtons[0]->subscribeEvent(PushButton::EventClicked, handler([this] { selectTab(0); }));
    tabButtons[1]->subscribeEvent(PushButton::EventClicked, handler([this] { selectTab(1); }));
    backButton->subscribeEvent(PushButton::EventClicked, handler([this] { popState(); }));
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, Event::Subscriber(&MultiMenuScreen::onKeyUp, this));
    serverList->subscribeEvent(CEGUI::MultiColumnList::EventSelectionChanged, handler([this] { onSelectionChanged(); }));
    serverList->subscribeEvent(CEGUI::Window::EventMouseDoubleClick, handler([this] { joinSelectedServer(); }));
    listConnect->subscribeEvent(PushButton::EventClicked, handler([this] { joinSelectedServer(); }));
    refresh->subscribeEvent(PushButton::EventClicked, handler([this] { refreshServerList(); }));
    for (CEGUI::Window* field : {directLogin, directServer, directPort})
        field->subscribeEvent(CEGUI::Window::EventTextChanged, handler([this] { onDirectFieldsChanged(); }));
    directConnect->subscribeEvent(PushButton::EventClicked, handler([this] { connectDirectly(); }));
    alertOk->subscribeEvent(PushButton::EventClicked, handler([this] { hideAlert(); }));
    alert->subscribeEvent(CEGUI::FrameWindow::EventCloseClicked, handler([this] { hideAlert(); }));
}

// Resets what the player sees but keeps servers, selectedServerId and refreshTimer, so a return to
// the screen shows the last list and the running count goes on. On the very first visit the timer
// is 0 and the first online frame asks for a list.
void MultiMenuScreen::enter(StateParams& params)
{
    AState::enter(params);
    loading = false;
    loadingText->setVisible(false);
    // fillServerList takes a freshly added row to be the last one, which holds when the list
    // appends rows instead of sorting them in.
    serverList->setSortDirection(CEGUI::ListHeaderSegment::None);
    fillServerList();
    directLogin->setText(fromUtf8(stateManager->getZelkClient()->loginName()));
    const std::string host = application->config.get("ZELK", "LastDCServerIP");
    const std::string port = application->config.get("ZELK", "LastDCServerPort");
    // With nothing saved, the fields read localhost and 7896; each falls back on its own.
    directServer->setText(fromUtf8(host.empty() ? DefaultHost : host));
    directPort->setText(fromUtf8(port.empty() ? DefaultPort : port));
    onDirectFieldsChanged();
    setTabsEnabled(true);
    hideAlert();
    // Comes after hideAlert, whose setTabsEnabled(true) enables both tab buttons; the open tab's
    // own button ends up disabled again.
    selectTab(0);
}

bool MultiMenuScreen::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    if (!AState::frameRenderingQueued(event))
        return false;
    const bool online = !stateManager->isOffline();
    if (online)
        takeServerListAnswer();
    if (!loading)
    {
        // Stands still while a request is out. Offline it keeps falling below zero without asking,
        // so the first frame back online sends a request.
        refreshTimer -= event.timeSinceLastFrame;
        if (online && refreshTimer <= 0.0f)
            refreshServerList();
    }
    return true;
}

// Moves a recorded answer into the widgets. After a failure servers is left alone, so the old rows
// are rebuilt and stay visible behind the alert. A list and an error may both be waiting; then
// both are shown.
void MultiMenuScreen::takeServerListAnswer()
{
    // Held to the end of the method. std::mutex is not recursive, so nothing called from here may
    // lock listMutex again on this thread.
    std::lock_guard<std::mutex> lock(listMutex);
    if (listError.empty() && !listReceived)
        return;
    setLoading(false);
    // The 60 seconds count from the answer, not from the request, so a slow service is not asked
    // more often.
    refreshTimer = RefreshPeriod;
    // Replaced before the rows are rebuilt, so no row points at a freed entry.
    if (listReceived)
    {
        servers = receivedServers;
        Logger::instance().info("Server list: {} server{}", servers.size(), servers.size() == 1 ? "" : "s");
    }
    fillServerList();
    if (!listError.empty())
        showAlert(listError);
    listError.clear();
    listReceived = false;
}

void MultiMenuScreen::onServerList(Network::IZELKClient* client, bool ok)
{
    std::lock_guard<std::mutex> lock(listMutex);
    if (ok)
    {
        // Copied here, on the client's thread, so the frame step never reads the client's own
        // list.
        const std::vector<Network::ServerListEntry> list = client->serverList();
        receivedServers.assign(list.begin(), list.end());
        listReceived = true;
    }
    else
        listError = webFailureText(*client);
}

// The observer interface demands these, but this screen only acts on server lists.
void MultiMenuScreen::onLogin(Network::IZELKClient*, bool) {}
void MultiMenuScreen::onPing(Network::IZELKClient*, bool) {}
void MultiMenuScreen::onLogout(Network::IZELKClient*, bool) {}
void MultiMenuScreen::onToken(Network::IZELKClient*, bool, const std::string&) {}
void MultiMenuScreen::onSubscribe(Network::IZELKClient*, bool) {}

// With the alert up, the dialog gets the request and this screen does not pop itself.
void MultiMenuScreen::back()
{
    if (!alertShown)
    {
        popState();
        return;
    }
    closeFocusedDialog(*this);
}

// Swallows key releases under the alert, so the base class's key handling cannot act on the screen
// behind it.
bool MultiMenuScreen::onKeyUp(const CEGUI::EventArgs& args)
{
    if (alertShown)
        return true;
    return AState::onKeyUp(args);
}

// Closes the old tab before opening the new one, so choosing the tab that is already open also
// ends in the right state. The open tab's button is disabled, which marks it and stops a second
// click.
void MultiMenuScreen::selectTab(int index)
{
    tabButtons[currentTab]->setEnabled(true);
    panels[currentTab]->setEnabled(false);
    panels[currentTab]->setVisible(false);
    currentTab = index;
    tabButtons[currentTab]->setEnabled(false);
    panels[currentTab]->setEnabled(true);
    panels[currentTab]->setVisible(true);
}

void MultiMenuScreen::setTabsEnabled(bool enabled)
{
    for (int i = 0; i < 2; ++i)
    {
        panels[i]->setEnabled(enabled);
        tabButtons[i]->setEnabled(enabled);
    }
    backButton->setEnabled(enabled);
    // Last, when the widgets already have their new enabled states.
    focusFirst();
}

void MultiMenuScreen::showAlert(const std::string& text)
{
    alertShown = true;
    setRemoteText(alertText, text, RemoteTextLimit::Message, true);
    alert->setVisible(true);
    // The alert hangs on the layout and not on a panel, so its Ok button still works while both
    // panels are disabled.
    setTabsEnabled(false);
}

void MultiMenuScreen::hideAlert()
{
    alertShown = false;
    alert->setVisible(false);
    setTabsEnabled(true);
}

void MultiMenuScreen::setLoading(bool value)
{
    loading = value;
    refresh->setEnabled(!loading);
    loadingText->setVisible(loading);
}

// The button and the timer both come here. loading stays set until takeServerListAnswer clears it,
// so a second call in between sends nothing.
void MultiMenuScreen::refreshServerList()
{
    if (loading)
        return;
    setLoading(true);
    stateManager->getZelkClient()->requestServerList();
}

// Rebuilds the rows from servers and selects the remembered server again by its id, since the old
// items are gone and its row may have moved.
void MultiMenuScreen::fillServerList()
{
    serverList->resetList();
    CEGUI::ListboxItem* selected = nullptr;
    for (const Network::ServerListEntry& entry : servers)
    {
        addServerRow(entry);
        if (!selectedServerId.empty() && entry.id == selectedServerId)
        {
            // The row just added is the last: with three rows it is at index 2.
            selected = serverList->getItemAtGridReference(CEGUI::MCLGridRef(serverList->getRowCount() - 1, 0));
            serverList->setItemSelectState(selected, true);
        }
    }
    if (selected != nullptr)
        serverList->ensureItemRowIsVisible(selected);
    onSelectionChanged();
}

// Only the name cell in column 0 carries the pointer to the entry, so handlers go from the
// selected item to its row and from there to column 0. Entries sit in a std::list, whose elements
// keep their address when others are added.
void MultiMenuScreen::addServerRow(const Network::ServerListEntry& entry)
{
    const CEGUI::uint row = serverList->addRow();
    auto cell = [this, row](CEGUI::ListboxTextItem* item, CEGUI::uint column) {
        item->setSelectionBrushImage(SelectionBrush);
        serverList->setItem(item, column, row);
        return item;
    };
    CEGUI::ListboxTextItem* name = cell(makeRemoteTextItem(entry.name, RemoteTextLimit::Name), 0);
    // Read only on the main thread, and the rows go before the list changes.
    name->setUserData(const_cast<Network::ServerListEntry*>(&entry));
    cell(makeRemoteTextItem(entry.description, RemoteTextLimit::Description), 1);
    cell(makeRemoteTextItem(playersText(entry.playersCurrent, entry.playersMax), RemoteTextLimit::Name), 2);
}

// With no selection the button is disabled but selectedServerId keeps its value; that is how
// fillServerList finds the row again after a refresh.
void MultiMenuScreen::onSelectionChanged()
{
    CEGUI::ListboxItem* item = serverList->getFirstSelectedItem();
    if (item != nullptr)
    {
        const CEGUI::uint row = serverList->getItemRowIndex(item);
        CEGUI::ListboxItem* name = serverList->getItemAtGridReference(CEGUI::MCLGridRef(row, 0));
        selectedServerId = static_cast<const Network::ServerListEntry*>(name->getUserData())->id;
    }
    listConnect->setEnabled(item != nullptr);
}

void MultiMenuScreen::joinSelectedServer()
{
    CEGUI::ListboxItem* item = serverList->getFirstSelectedItem();
    // A double click can also land on the list with no row selected.
    if (item == nullptr)
        return;
    CEGUI::ListboxItem* name =
        serverList->getItemAtGridReference(CEGUI::MCLGridRef(serverList->getItemRowIndex(item), 0));
    const auto* entry = static_cast<const Network::ServerListEntry*>(name->getUserData());
    connectTo(stateManager->getZelkClient()->loginName(), entry->id, entry->address, entry->port);
}

void MultiMenuScreen::connectDirectly()
{
    const std::string login = directLogin->getText().c_str();
    const std::string host = directServer->getText().c_str();
    const std::string portText = directPort->getText().c_str();
    if (login.empty() || host.empty() || portText.empty())
        return;
    const uint16_t port = parsePort(portText).value_or(0);
    application->config.set("ZELK", "LastDCServerIP", host);
    application->config.set("ZELK", "LastDCServerPort", std::to_string(port));
    application->config.save();

    std::string id;
    for (const Network::ServerListEntry& entry : servers)
    {
        if (entry.address == host && entry.port == port)
            id = entry.id;
    }
    connectTo(login, id, host, port);
}

// Takes the port as a long so that it can be checked before it is narrowed: 70000 becomes 0 here,
// while a bare cast to uint16_t would turn it into 4464, a valid but wrong port.
void MultiMenuScreen::connectTo(const std::string& login, const std::string& id, const std::string& host, long port)
{
    StateParams params;
    params["Id"] = new StateParam;
    params["Id"]->set<std::string>(id);
    params["Login"] = new StateParam;
    params["Login"]->set<std::string>(login);
    params["Host"] = new StateParam;
    params["Host"]->set<std::string>(host);
    params["Port"] = new StateParam;
    params["Port"]->set<uint16_t>(validPort(port).value_or(0));
    pushState("LobbyScreen", params);
}

// Looks only for empty fields; the port's value is not judged until connectDirectly parses it.
void MultiMenuScreen::onDirectFieldsChanged()
{
    directConnect->setEnabled(!directLogin->getText().empty() && !directServer->getText().empty() &&
                              !directPort->getText().empty());
}
