// The multiplayer menu: the server list and its refresh in frame time, the
// direct connection and its port check, with a fake web client whose
// answers come from another thread and a stand-in lobby.
#include <CEGUI/CEGUI.h>

#include "OnlineScreensFixture.h"
#include "Screens/MultiMenuScreen.h"
#include "Shell/StateManager.h"

namespace
{
// Builds one list entry, by default an open server with 0 of 8 players. The description is made
// from the name, so a test can check that column without passing it: "One" gives "About One".
Network::ServerListEntry entry(const std::string& id, const std::string& name, const std::string& address, int port,
                               int current = 0, int maximum = 8, bool secure = false)
{
    Network::ServerListEntry e;
    e.id = id;
    e.name = name;
    e.description = "About " + name;
    e.address = address;
    e.port = port;
    e.playersCurrent = current;
    e.playersMax = maximum;
    e.secure = secure;
    return e;
}

// Each test runs the same loop: a frame or a press makes the menu ask for the list, answerList()
// or answerListFailed() answers from another thread, and the next step() lets the menu take the
// answer in. Checks on the list or the alert therefore come after a step(), unless they prove that
// nothing has changed yet.
class MultiMenu : public OnlineScreensTest
{
protected:
    // With the lobby replaced, joining a server only records the parameters it was given, and the
    // tests read them back from there.
    std::set<std::string> moreStandIns() const override { return {"LobbyScreen"}; }

    // The login comes before the menu opens, because the menu fills its Login field from it. The
    // main menu lies underneath so that leaving has a screen to return to. No frame runs here, so
    // every test starts with no request sent.
    void SetUp() override
    {
        OnlineScreensTest::SetUp();
        zelk->login("alice", "");
        StateParams none;
        manager->changeState(manager->getState("MainMenuScreen"), none);
        show("MultiMenuScreen");
        menu = screen<MultiMenuScreen>("MultiMenuScreen");
        list = static_cast<CEGUI::MultiColumnList*>(widget(menu, "ContentWindow/ZELKServers/ServersList"));
    }

    CEGUI::Window* servers(const std::string& name) { return widget(menu, "ContentWindow/ZELKServers/" + name); }
    CEGUI::Window* direct(const std::string& name) { return widget(menu, "ContentWindow/Direct/" + name); }

    // The entries are stored before the observers are told, so they are in place when the menu
    // hears of the answer. The rows change only in the menu's next frame.
    void answerList(const std::vector<Network::ServerListEntry>& entries)
    {
        zelk->setServerList(entries);
        fromWorkerThread([this] { zelk->notify([this](auto* observer) { observer->onServerList(zelk, true); }); });
    }
    // The error text is set before the notification, since the alert shows what the client holds
    // as its last error.
    void answerListFailed(const std::string& error)
    {
        zelk->setLastError(error);
        fromWorkerThread([this] { zelk->notify([this](auto* observer) { observer->onServerList(zelk, false); }); });
    }

    std::string cell(unsigned row, unsigned column)
    {
        return list->getItemAtGridReference(CEGUI::MCLGridRef(row, column))->getText().c_str();
    }
    // Clears the old selection first, so that exactly one row is selected, then calls the menu's
    // handler directly to bring its selected id and the Connect button up to date.
    void selectRow(unsigned row)
    {
        list->clearAllSelections();
        list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
        menu->onSelectionChanged();
    }
    // Gives the row of the first selected item, or -1 when nothing is selected.
    int selectedRow()
    {
        CEGUI::ListboxItem* item = list->getFirstSelectedItem();
        return item ? static_cast<int>(list->getItemRowIndex(item)) : -1;
    }

    MultiMenuScreen* menu = nullptr;
    CEGUI::MultiColumnList* list = nullptr;
};
}  // namespace

TEST_F(MultiMenu, TheFirstFrameAsksForTheListAndTheNextAskSixtySecondsOfFrameTimeAfterTheAnswer)
{
    EXPECT_EQ(zelk->serverListRequests, 0);
    ASSERT_TRUE(step(0.02f));
    EXPECT_EQ(zelk->serverListRequests, 1);
    EXPECT_TRUE(visible(servers("Loading")));
    EXPECT_FALSE(reachable(servers("Refresh")));
    // These 200 s of frame time are more than three refresh periods, so a timer that kept running
    // during a request would show up as extra requests.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(step(10.0f));
    EXPECT_EQ(zelk->serverListRequests, 1) << "no second request while one runs";

    answerList({entry("1", "One", "127.0.0.1", 7896, 3, 8), entry("2", "Two", "10.0.0.2", 7900, 0, 16)});
    EXPECT_EQ(list->getRowCount(), 0u) << "the answer waits for the frame";
    ASSERT_TRUE(step(1.0f));
    EXPECT_EQ(list->getRowCount(), 2u);
    EXPECT_FALSE(menu->isLoading());
    EXPECT_FALSE(visible(servers("Loading")));
    EXPECT_TRUE(reachable(servers("Refresh")));
    EXPECT_EQ(cell(0, 0), "One");
    EXPECT_EQ(cell(0, 1), "About One");
    EXPECT_EQ(cell(0, 2), "3 / 8");
    EXPECT_EQ(cell(1, 2), "0 / 16");
    EXPECT_FALSE(reachable(servers("Connect"))) << "nothing selected";
    EXPECT_FALSE(menu->isAlertShown());

    // The answer's frame counted its own time too: 1 s of the 60 is gone.
    for (int i = 0; i < 58; ++i)
        ASSERT_TRUE(step(1.0f));
    EXPECT_EQ(zelk->serverListRequests, 1);
    // Steps of 1 s and 0.5 s are exact in floating point, so the sum 1 + 58 + 0.5 + 0.5 reaches 60
    // without rounding and the check on either side of the limit is sharp.
    ASSERT_TRUE(step(0.5f));
    EXPECT_EQ(zelk->serverListRequests, 1) << "59.5 s after the answer";
    ASSERT_TRUE(step(0.5f));
    EXPECT_EQ(zelk->serverListRequests, 2) << "60 s after the answer";

    // "Refresh" asks at once, but never twice at a time.
    answerList({});
    ASSERT_TRUE(step(0.1f));
    EXPECT_EQ(list->getRowCount(), 0u);
    // The period has barely begun here, so the third request can only come from the button. The
    // second press fails because the button is out of reach while a request runs.
    ASSERT_TRUE(press(servers("Refresh")));
    EXPECT_EQ(zelk->serverListRequests, 3);
    EXPECT_FALSE(press(servers("Refresh")));
}

TEST_F(MultiMenu, TheTimerStandsWhileAnotherScreenIsOnTopAndAWaitingAnswerShowsOnReturn)
{
    ASSERT_TRUE(step());
    answerList({entry("1", "One", "127.0.0.1", 7896)});
    ASSERT_TRUE(step());
    ASSERT_EQ(list->getRowCount(), 1u);
    // Kept to compare after the lobby's frames: 5 x 30 s would use up the whole period if the
    // menu's timer ran under another screen.
    const float left = menu->getRefreshTimer();

    show("LobbyScreen");
    answerList({entry("1", "One", "127.0.0.1", 7896), entry("2", "Two", "127.0.0.1", 7897)});
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(step(30.0f));  // the lobby's frames
    manager->popState();
    EXPECT_FLOAT_EQ(menu->getRefreshTimer(), left);
    EXPECT_EQ(list->getRowCount(), 1u);
    // The answer that came in under the lobby is applied by the menu's own first frame, not by the
    // return to it.
    ASSERT_TRUE(step(0.1f));
    EXPECT_EQ(list->getRowCount(), 2u);
}

TEST_F(MultiMenu, ASelectedServerStaysSelectedAcrossRefreshesWhileItIsListed)
{
    std::vector<Network::ServerListEntry> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(entry(std::to_string(100 + i), "Server " + std::to_string(i), "127.0.0.1", 7000 + i));
    ASSERT_TRUE(step());
    answerList(many);
    ASSERT_TRUE(step());
    // Ids start at 100, so row 3 holds "103".
    selectRow(3);
    EXPECT_EQ(menu->getSelectedServerId(), "103");
    EXPECT_TRUE(reachable(servers("Connect")));

    // The same server lower down the next list: selected and scrolled to.
    std::rotate(many.begin(), many.begin() + 4, many.end());  // "103" is now the last row
    ASSERT_TRUE(press(servers("Refresh")));
    answerList(many);
    ASSERT_TRUE(step());
    // The selection follows the id and not the row: after the rotation row 3 holds "107", while
    // "103" has moved to row 39.
    EXPECT_EQ(selectedRow(), 39);
    EXPECT_TRUE(reachable(servers("Connect")));
    auto* scroll = list->getVertScrollbar();
    EXPECT_GT(scroll->getScrollPosition(), 0.0f) << "the row is scrolled into view";

    // Gone from the list: nothing selected, nothing to join.
    many.pop_back();
    ASSERT_TRUE(press(servers("Refresh")));
    answerList(many);
    ASSERT_TRUE(step());
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_FALSE(reachable(servers("Connect")));
}

TEST_F(MultiMenu, AFailedRequestShowsTheErrorOverTheListItLeavesInPlace)
{
    ASSERT_TRUE(step());
    answerList({entry("1", "One", "127.0.0.1", 7896)});
    ASSERT_TRUE(step());
    ASSERT_TRUE(press(servers("Refresh")));
    answerListFailed("Malformatted response, please retry later");
    ASSERT_TRUE(step());
    EXPECT_TRUE(menu->isAlertShown());
    CEGUI::Window* alert = widget(menu, "Alert");
    EXPECT_EQ(text(alert->getChildRecursive("Text")), "Malformatted response, please retry later");
    EXPECT_EQ(list->getRowCount(), 1u);
    EXPECT_FALSE(menu->isLoading());
    // The answer resets the timer to the full period, and the same frame then takes its own 1/60 s
    // off.
    EXPECT_FLOAT_EQ(menu->getRefreshTimer(), MultiMenuScreen::RefreshPeriod - 1.0f / 60.0f)
        << "the next request 60 s after the answer, counted from its own frame";
    // While the alert is up, the widgets beneath it must not take input; the "Ok" press below
    // releases them.
    for (const char* blocked : {"ServersList", "DirectConnection", "Back"})
        EXPECT_FALSE(reachable(widget(menu, blocked))) << blocked;

    ASSERT_TRUE(press(alert->getChildRecursive("Ok")));
    EXPECT_FALSE(menu->isAlertShown());
    EXPECT_TRUE(reachable(widget(menu, "Back")));
}

TEST_F(MultiMenu, ThousandsOfEntriesAndHostileNamesAreListedAsPlainText)
{
    std::vector<Network::ServerListEntry> many;
    // Three cases in one row: the markup tag must stay visible as text, the escape character
    // becomes U+FFFD, and the player count of -4 is shown as 0.
    many.push_back(entry("1", "[colour='FFFF0000']Red\x1b[2J", "127.0.0.1", 7896, -4, 8));
    many.push_back(entry("2", std::string(5000, 'N'), "127.0.0.1", 7897));
    for (int i = 0; i < 3000; ++i)
        many.push_back(entry(std::to_string(10 + i), "S" + std::to_string(i), "10.0.0.1", 7000));
    ASSERT_TRUE(step());
    answerList(many);
    ASSERT_TRUE(step());
    ASSERT_EQ(list->getRowCount(), many.size());
    EXPECT_EQ(cell(0, 0), "[colour='FFFF0000']Red\xEF\xBF\xBD[2J");
    EXPECT_EQ(cell(0, 2), "0 / 8");
    // A name of 5000 characters is cut to its first 64 and an ellipsis, U+2026.
    EXPECT_EQ(cell(1, 0), std::string(64, 'N') + "\xE2\x80\xA6");
    // Two special rows precede the numbered ones, so "S2999" is at row 2 + 2999 = 3001.
    EXPECT_EQ(cell(3001, 0), "S2999");
    manager->runOnce();  // and it draws
}

TEST_F(MultiMenu, JoiningAListedServerPushesTheLobbyWithItsAddressAndId)
{
    ASSERT_TRUE(step());
    answerList({entry("5", "Five", "192.0.2.5", 7905, 0, 8, true), entry("6", "Bad port", "192.0.2.6", 70000)});
    ASSERT_TRUE(step());
    selectRow(0);
    ASSERT_TRUE(press(servers("Connect")));
    StandInScreen* lobby = standIn("LobbyScreen");
    ASSERT_EQ(top(), lobby);
    // The whole map is compared, so a parameter too many fails as well as a missing one. All
    // values are strings here, the port included.
    EXPECT_EQ(lobby->params, (std::map<std::string, std::string>{
                                 {"Id", "5"}, {"Login", "alice"}, {"Host", "192.0.2.5"}, {"Port", "7905"}}));

    manager->popState();
    // This entry's port is 70000. Squeezed into 16 bits it would become 4464, a valid port of some
    // other service, so the menu has to pass 0 instead.
    selectRow(1);
    // The list's double click (what Enter on the list fires) joins too.
    CEGUI::EventArgs args;
    list->fireEvent(CEGUI::Window::EventMouseDoubleClick, args, "");
    ASSERT_EQ(top(), lobby);
    EXPECT_EQ(lobby->params["Port"], "0") << "a port outside 1..65535 reaches the lobby as none";
}

TEST_F(MultiMenu, DirectConnectionRemembersHostAndPortAndFindsAListedServersId)
{
    EXPECT_EQ(text(direct("Login")), "alice");
    EXPECT_EQ(text(direct("Server")), "localhost");
    EXPECT_EQ(text(direct("Port")), "7896");
    ASSERT_TRUE(press(widget(menu, "DirectConnection")));
    EXPECT_EQ(menu->getCurrentTab(), 1);
    EXPECT_FALSE(visible(widget(menu, "ContentWindow/ZELKServers")));
    EXPECT_TRUE(reachable(direct("Connect")));
    // Empties one field at a time and puts it back, which shows that each of the three alone is
    // enough to disable Connect.
    for (const char* field : {"Login", "Server", "Port"})
    {
        const std::string kept = text(direct(field));
        setText(direct(field), "");
        EXPECT_FALSE(reachable(direct("Connect"))) << field;
        setText(direct(field), kept);
    }

    ASSERT_TRUE(step());
    // Entries 7 and 8 share host and port, so the search has two matches to choose from; 9 differs
    // only in its port and must not match.
    answerList({entry("7", "Listed", "127.0.0.1", 7910, 0, 8, true), entry("8", "Twin", "127.0.0.1", 7910),
                entry("9", "Other port", "127.0.0.1", 7911)});
    ASSERT_TRUE(step());
    setText(direct("Login"), "Racer");
    setText(direct("Server"), "127.0.0.1");
    setText(direct("Port"), "7910");
    ASSERT_TRUE(press(direct("Connect")));
    StandInScreen* lobby = standIn("LobbyScreen");
    ASSERT_EQ(top(), lobby);
    EXPECT_EQ(lobby->params, (std::map<std::string, std::string>{
                                 {"Id", "8"}, {"Login", "Racer"}, {"Host", "127.0.0.1"}, {"Port", "7910"}}))
        << "the last listed entry of that host and port";
    // Connecting writes both settings, and the fields still show them after the return from the
    // lobby.
    EXPECT_NE(settingsFile().find("LastDCServerIP=127.0.0.1\nLastDCServerPort=7910\n"), std::string::npos)
        << settingsFile();

    manager->popState();
    EXPECT_EQ(text(direct("Server")), "127.0.0.1");
    EXPECT_EQ(text(direct("Port")), "7910");
    // Only the host changes and the port stays 7910, so a match on the port alone would wrongly
    // give an id.
    setText(direct("Server"), "192.0.2.1");
    ASSERT_TRUE(press(widget(menu, "DirectConnection")));
    ASSERT_TRUE(press(direct("Connect")));
    EXPECT_EQ(lobby->params["Id"], "") << "not a listed server";
}

TEST_F(MultiMenu, ThePortFieldTakesOnlyWhatCanBecomeAPort)
{
    ASSERT_TRUE(press(widget(menu, "DirectConnection")));
    auto* port = static_cast<CEGUI::Editbox*>(direct("Port"));
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // Each key is judged by the text it would produce, and a refused key leaves the text as it
    // was. For "65536" the first four keys give 6553 and the last would exceed 65535, so 6553
    // stays. Leading zeros are refused, so "007" leaves 7.
    const std::pair<std::string, std::string> typed[] = {
        {"7896", "7896"},   {"65535", "65535"}, {"65536", "6553"}, {"99999", "9999"},
        {"0", ""},          {"007", "7"},       {"12a3", "123"},   {"-80", "80"},
        {" 8 0", "80"},     {"123456", "12345"},
    };
    for (const auto& [keys, shown] : typed)
    {
        setText(port, "");
        // Injected characters go to the active widget, so the field needs the focus before the
        // keys are sent.
        port->activate();
        port->setCaretIndex(0);
        for (char c : keys)
            context.injectChar(static_cast<CEGUI::utf32>(c));
        EXPECT_EQ(text(port), shown) << "typed " << keys;
    }
    // What a paste would bring in is checked the same way.
    setText(port, "");
    CEGUI::System::getSingleton().getClipboard()->setText("70000");
    // A paste is checked as one piece: 70000 is refused whole, whereas typing it would leave 7000.
    port->performPaste(*CEGUI::System::getSingleton().getClipboard());
    EXPECT_EQ(text(port), "");
}

TEST_F(MultiMenu, AnUnusablePortFromTheSettingsReachesTheLobbyAsNone)
{
    // The menu reads its settings when it opens, so it is closed and shown again after the write.
    // The text is 7896 in hexadecimal, yet it must not be taken for that port.
    writeSettings("LastDCServerIP=127.0.0.1\nLastDCServerPort=0x1ed8\n");
    manager->popState();
    show("MultiMenuScreen");
    EXPECT_EQ(text(direct("Port")), "0x1ed8");
    // The field is not empty, so Connect stays available; the unusable text is turned into 0 only
    // when joining.
    ASSERT_TRUE(press(widget(menu, "DirectConnection")));
    ASSERT_TRUE(press(direct("Connect")));
    EXPECT_EQ(standIn("LobbyScreen")->params["Port"], "0");
}

TEST_F(MultiMenu, CancelKeyIsIgnoredWhileTheAlertIsShownThePadsCancelClosesIt)
{
    ASSERT_TRUE(step());
    answerListFailed("Request timed out");
    ASSERT_TRUE(step());
    ASSERT_TRUE(menu->isAlertShown());
    CEGUI::KeyEventArgs escape(menu->getLayout());
    escape.scancode = CEGUI::Key::Escape;
    // The handler is called directly with the alert open: neither the menu nor the alert may
    // close.
    menu->onKeyUp(escape);
    EXPECT_EQ(top(), menu);
    EXPECT_TRUE(menu->isAlertShown());

    menu->back();  // the pad's cancel button closes the alert
    EXPECT_FALSE(menu->isAlertShown());
    EXPECT_EQ(top(), menu);
    // The same key event now leaves for the main menu, so it was the alert alone that held it back
    // before.
    menu->onKeyUp(escape);
    EXPECT_EQ(top(), manager->getState("MainMenuScreen"));
}
