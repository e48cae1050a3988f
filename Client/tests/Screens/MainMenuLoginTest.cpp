// The main menu's login to the web account service and its online entry,
// with a fake web client whose answers come from another thread.
#include <fstream>

#include <sys/stat.h>

#include <CEGUI/CEGUI.h>

#include "OnlineScreensFixture.h"
#include "Screens/MainMenuScreen.h"
#include "Shell/DesktopShell.h"
#include "Shell/StateManager.h"
#include "ClientProcess.h"

namespace
{
// Every test here starts with the main menu as the current screen. A login takes two stages:
// answerLogin() delivers the answer from another thread, and only the next step() lets the menu
// act on it, so checks between the two see the old widgets.
class MainMenuLogin : public OnlineScreensTest
{
protected:
    // The base set-up comes first, since the manager used below has to exist. The failed-answer
    // test also calls this by hand, once per case.
    void SetUp() override
    {
        OnlineScreensTest::SetUp();
        StateParams none;
        manager->changeState(manager->getState("MainMenuScreen"), none);
        menu = screen<MainMenuScreen>("MainMenuScreen");
    }

    CEGUI::Window* form(const std::string& name) { return widget(menu, "Login/LoginWindow/" + name); }
    CEGUI::Window* alert(const std::string& name) { return widget(menu, "Login/AlertWindow/" + name); }

    // "Online", the password typed, "Login": the request is out.
    void sendLogin(const std::string& name, const std::string& password)
    {
        ASSERT_TRUE(press(widget(menu, "Online")));
        setText(form("EBLogin"), name);
        setText(form("Password"), password);
        ASSERT_TRUE(press(form("Login")));
        // The count has to be exactly 1, so sendLogin() works once per set-up; a second call in
        // the same test would fail here.
        ASSERT_EQ(zelk->logins, 1);
        ASSERT_EQ(zelk->loginName(), name);
    }

    // The answer carries only the ok flag. A test that wants a certain error text or a connection
    // problem sets it on zelk before this call.
    void answerLogin(bool ok)
    {
        fromWorkerThread([this, ok] { zelk->notify([this, ok](auto* observer) { observer->onLogin(zelk, ok); }); });
    }

    MainMenuScreen* menu = nullptr;
};
}  // namespace

TEST_F(MainMenuLogin, OnlineAsksForTheLoginWithTheRememberedNameAndNeedsAPassword)
{
    // SetUp() already entered the menu before this line was in the file, so the menu is entered a
    // second time below.
    writeSettings("Login=alice\n");  // the file ends in its [ZELK] section
    StateParams none;
    manager->changeState(menu, none);
    EXPECT_FALSE(visible(widget(menu, "Login")));

    ASSERT_TRUE(press(widget(menu, "Online")));
    EXPECT_TRUE(menu->isLoginShown());
    EXPECT_TRUE(reachable(form("EBLogin")));
    EXPECT_FALSE(visible(widget(menu, "Login/AlertWindow")));
    // While the login frame is open, none of the main buttons behind it may be pressed or focused.
    for (const char* button : {"Online", "Local", "Settings", "Credits", "Quit"})
        EXPECT_FALSE(reachable(widget(menu, button))) << button;
    EXPECT_EQ(text(form("EBLogin")), "alice");
    EXPECT_EQ(text(form("Password")), "");
    EXPECT_TRUE(static_cast<CEGUI::Editbox*>(form("Password"))->isTextMasked());
    EXPECT_FALSE(reachable(form("Login"))) << "no password yet";

    setText(form("Password"), "secret");
    EXPECT_TRUE(reachable(form("Login")));
    // Login needs both fields: a name without a password was refused above, and a password without
    // a name is refused here.
    setText(form("EBLogin"), "");
    EXPECT_FALSE(reachable(form("Login")));

    // This "Quit" belongs to the login frame: it closes the frame and gives the main buttons back,
    // and the program goes on.
    ASSERT_TRUE(press(form("Quit")));
    EXPECT_FALSE(menu->isLoginShown());
    EXPECT_FALSE(visible(widget(menu, "Login")));
    EXPECT_TRUE(reachable(widget(menu, "Online")));
}

TEST_F(MainMenuLogin, AFailedAnswerIsShownInTheFrameAfterItCame)
{
    struct Case
    {
        std::string error;
        bool connectionProblem;
        std::string shown;
    };
    // A connection problem adds a second line to the service's own text; a plain refusal shows
    // that text alone.
    const Case cases[] = {
        {"Wrong login or password", false, "Wrong login or password"},
        {"Connection failed", true, "Connection failed\nThe authentication server seems to be down"},
        {"", false, "Unknown error"},  // a failure without a text still shows
    };
    const std::string settingsBefore = settingsFile();
    for (const Case& c : cases)
    {
        // Each case needs its own set-up because sendLogin() expects a login count of exactly 1.
        SetUp();
        sendLogin("alice", "wrong");
        EXPECT_TRUE(visible(form("Loading")));
        EXPECT_FALSE(visible(form("Login")));

        zelk->setLastError(c.error);
        zelk->connectionProblem = c.connectionProblem;
        answerLogin(false);
        // The answer has arrived by now, but the alert may only appear within a frame, so nothing
        // is shown until step().
        EXPECT_FALSE(visible(widget(menu, "Login/AlertWindow"))) << "the answer waits for the frame";

        ASSERT_TRUE(step());
        EXPECT_TRUE(reachable(alert("Text")));
        EXPECT_FALSE(visible(widget(menu, "Login/LoginWindow")));
        EXPECT_EQ(text(alert("Text")), c.shown);
        EXPECT_EQ(top(), menu);

        ASSERT_TRUE(press(alert("Ok")));
        EXPECT_TRUE(reachable(form("EBLogin")));
        EXPECT_EQ(text(form("EBLogin")), "alice");
        EXPECT_EQ(text(form("Password")), "wrong") << "the typed password stays for a retry";
        EXPECT_TRUE(reachable(form("Login")));
        EXPECT_FALSE(visible(form("Loading")));
        EXPECT_EQ(settingsFile(), settingsBefore) << "a failed login leaves the settings alone";
        TearDown();
    }
}

TEST_F(MainMenuLogin, ASuccessfulAnswerRemembersTheLoginAndOpensTheMultiplayerMenuForTheRestOfTheRun)
{
    // Going offline first gives the later isOffline() check its meaning: the successful login
    // itself has to clear the flag.
    manager->setOffline(true);
    sendLogin("bob", "secret");
    answerLogin(true);
    EXPECT_EQ(top(), menu) << "the answer waits for the frame";
    ASSERT_TRUE(step());
    EXPECT_EQ(top(), manager->getState("MultiMenuScreen"));
    EXPECT_FALSE(manager->isOffline());
    // The search text starts at the section header, so Login=bob must stand inside [ZELK], right
    // after the two empty server entries.
    EXPECT_NE(settingsFile().find("[ZELK]\nLastDCServerIP=\nLastDCServerPort=\nLogin=bob\n"), std::string::npos)
        << settingsFile();
    EXPECT_EQ(settingsFile().find("secret"), std::string::npos) << "the password is never stored";

    manager->popState();
    EXPECT_EQ(top(), menu);
    EXPECT_FALSE(menu->isLoginShown());
    EXPECT_EQ(text(form("EBLogin")), "bob");
    EXPECT_EQ(text(form("Password")), "") << "the password is not kept on screen";
    ASSERT_TRUE(press(widget(menu, "Online")));
    EXPECT_EQ(top(), manager->getState("MultiMenuScreen")) << "no second login";
    // The count is still 1, so the second press of "Online" went straight to the multiplayer menu
    // without a new request.
    EXPECT_EQ(zelk->logins, 1);
}

TEST_F(MainMenuLogin, AnAnswerThatCameWhileAnotherScreenWasOnTopIsTakenOnReturn)
{
    sendLogin("bob", "secret");
    show("SettingsMenuScreen");
    answerLogin(true);
    // These frames run with the settings screen on top. If the menu took the answer now, the
    // multiplayer menu would open over the settings.
    for (int i = 0; i < 3; ++i)
        manager->runOnce();
    EXPECT_EQ(top(), manager->getState("SettingsMenuScreen"));
    manager->popState();
    ASSERT_TRUE(step());
    EXPECT_EQ(top(), manager->getState("MultiMenuScreen"));
}

TEST_F(MainMenuLogin, OfflineStaysInTheMenuAndOnlineAsksAgain)
{
    sendLogin("alice", "wrong");
    zelk->setLastError("Connection failed");
    zelk->connectionProblem = true;
    answerLogin(false);
    ASSERT_TRUE(step());
    ASSERT_TRUE(press(alert("Offline")));
    EXPECT_TRUE(manager->isOffline());
    EXPECT_EQ(top(), menu);
    // One entry on the stack means that "Offline" opened no other screen and left the menu itself
    // in place.
    EXPECT_EQ(manager->getStack().size(), 1u);
    EXPECT_FALSE(menu->isLoginShown());
    EXPECT_TRUE(reachable(widget(menu, "Local")));
    ASSERT_TRUE(press(widget(menu, "Online")));
    EXPECT_TRUE(menu->isLoginShown());
}

TEST_F(MainMenuLogin, CancelClosesTheLoginFrameAndOtherwiseEndsTheProgram)
{
    ASSERT_TRUE(press(widget(menu, "Online")));
    ASSERT_EQ(menu->getFocusedWidget(), form("EBLogin"));
    // back() depends on what is open: with the form or the alert showing it closes the login
    // frame, with neither it leaves the menu.
    menu->back();  // the "Cancel" binding and the pad's cancel button
    EXPECT_FALSE(menu->isLoginShown());
    EXPECT_FALSE(visible(widget(menu, "Login")));
    EXPECT_TRUE(manager->isRunning());

    sendLogin("alice", "wrong");
    answerLogin(false);
    ASSERT_TRUE(step());
    ASSERT_TRUE(visible(widget(menu, "Login/AlertWindow")));
    // The focus has to be inside the alert before back() is called, so that this case differs from
    // the one with the form above.
    ASSERT_TRUE(menu->moveFocus(true));  // Tab: the hidden form lost the focus
    ASSERT_EQ(menu->getFocusedWidget(), alert("Offline"));
    menu->back();
    EXPECT_FALSE(menu->isLoginShown()) << "from the alert too";
    EXPECT_TRUE(manager->isRunning());

    menu->back();
    EXPECT_FALSE(manager->isRunning()) << "the menu was the last screen";
}

TEST_F(MainMenuLogin, AServiceMessageIsShownAsTextNotAsMarkup)
{
    sendLogin("alice", "wrong");
    zelk->setLastError("[colour='FF00FF00']\x1b[31mBad\tlogin");
    answerLogin(false);
    ASSERT_TRUE(step());
    // The escape and tab characters each become U+FFFD, the bytes EF BF BD in UTF-8, while the
    // square brackets stay as plain characters.
    EXPECT_EQ(text(alert("Text")), "[colour='FF00FF00']\xEF\xBF\xBD[31mBad\xEF\xBF\xBDlogin");
    EXPECT_FALSE(alert("Text")->isTextParsingEnabled());
}

TEST_F(MainMenuLogin, RegisterOpensTheServiceBaseAddressFromTheSettings)
{
    // A stand-in for the desktop's handler, first on the PATH.
    ClientProcess scratchOwner;
    const std::string folder = scratchOwner.scratch("shell");
    const std::string record = folder + "/opened";
    const std::string opener = folder + "/xdg-open";
    {
        // The inner block closes the file before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(opener);
        // The script writes one line per argument and appends, so a record equal to the address
        // proves one call with one argument.
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record << "'\n";
    }
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    // The value is copied into a string because setenv() may invalidate the pointer that getenv()
    // returned.
    const std::string savedPath = std::getenv("PATH");
    setenv("PATH", (folder + ":" + savedPath).c_str(), 1);
    // Missing values fall back to https, localhost and the scheme's usual port: 443 for https, 80
    // for http. An unknown scheme becomes https, and port 99999, above the limit of 65535, becomes
    // 443.
    const std::pair<std::string, std::string> cases[] = {
        {"", "https://localhost:443\n"},
        {"Scheme=http\nHost=127.0.0.1\nPort=8765\n", "http://127.0.0.1:8765\n"},
        {"Scheme=http\n", "http://localhost:80\n"},
        {"Scheme=gopher\nHost=zelk.example\nPort=99999\n", "https://zelk.example:443\n"},
    };
    for (const auto& [settings, address] : cases)
    {
        // The script appends, so the address of the case before has to go first.
        std::remove(record.c_str());
        writeSettings(settings);
        ASSERT_TRUE(press(widget(menu, "Online")));
        ASSERT_TRUE(press(form("Register")));
        // The opener runs as a process of its own, so its output may come some time after the
        // press.
        EXPECT_TRUE(scratchOwner.waitForFileText(record, address, std::chrono::seconds(10))) << settings;
        EXPECT_EQ(readWholeFile(record), address);
        ASSERT_TRUE(press(form("Quit")));
    }
    setenv("PATH", savedPath.c_str(), 1);
}
