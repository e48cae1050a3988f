/*
 * Shows the main menu with its login form and the alert that replaces the form after a failed
 * login. A click on the login button starts a request and returns at once; the web client's answer
 * is stored under resultMutex, and the next frame step turns it into an alert or opens the
 * multiplayer menu. A successful login stays recorded, so later clicks on "Online" skip the form.
 * The menu buttons are disabled while the form is open and enabled again when it is hidden.
 */
#include "MainMenuScreen.h"

#include <CEGUI/CEGUI.h>

#include "CEGUIRemoteText.h"
#include "FocusedDialog.h"
#include "RemoteText.h"
#include "WebFailureText.h"
#include "Logger/Logger.h"
#include "Shell/Application.h"
#include "Shell/BackgroundMusic.h"
#include "Shell/DesktopShell.h"
#include "Shell/StateManager.h"
#include "Shell/ZELKSettings.h"

namespace
{
// The order matters: menuButtons is filled from this array, and the handlers are attached by
// index, from 0 for "Online" to 4 for "Quit".
const char* const MenuButtonNames[] = {"Online", "Local", "Settings", "Credits", "Quit"};
const char* const ServerDownLine = "\nThe authentication server seems to be down";
}  // namespace

MainMenuScreen::MainMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Main.layout")
{
    // The destructor detaches again, so that the client keeps no pointer to a deleted screen.
    stateManager->getZelkClient()->attach(this);
    layout->subscribeEvent(CEGUI::Window::EventKeyUp,
                           CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));

    for (int i = 0; i < 5; ++i)
        menuButtons[i] = layout->getChild(MenuButtonNames[i]);
    loginFrame = layout->getChild("Login");
    loginWindow = loginFrame->getChild("LoginWindow");
    loginName = loginWindow->getChild("EBLogin");
    password = loginWindow->getChild("Password");
    loginButton = loginWindow->getChild("Login");
    loading = loginWindow->getChild("Loading");
    registerButton = loginWindow->getChild("Register");
    loginQuit = loginWindow->getChild("Quit");
    alertWindow = loginFrame->getChild("AlertWindow");
    alertText = alertWindow->getChild("Text");
    offlineButton = alertWindow->getChild("Offline");
    okButton = alertWindow->getChild("Ok");
    static_cast<CEGUI::Editbox*>(password)->setTextMasked(true);

    subscribeLoginHandlers();
    subscribeMenuHandlers();
    // Starts when the screen is built, not each time it is entered, and is skipped if the file
    // cannot be opened.
    if (application->music->open("resources/sound/menu_theme.ogg"))
        application->music->play();

    for (CEGUI::Window* button : menuButtons)
        addFocusable(button);
    for (CEGUI::Window* widget :
         {loginName, password, loginButton, registerButton, loginQuit, offlineButton, okButton})
        addFocusable(widget);
    // The form, not the whole frame: inside the alert that replaces the form,
    // Enter presses the focused "Ok" or "Offline" rather than the hidden
    // "Login" button.
    setDefaultButton(loginWindow, loginButton);
}

MainMenuScreen::~MainMenuScreen()
{
    // The screen manager stops the web client before it deletes the screens.
    if (Network::IZELKClient* zelk = stateManager->getZelkClient())
        zelk->detach(this);
}

void MainMenuScreen::subscribeLoginHandlers()
{
    using CEGUI::Event;
    using CEGUI::PushButton;
    menuButtons[0]->subscribeEvent(PushButton::EventClicked, Event::Subscriber(&MainMenuScreen::onOnlineClicked, this));
    loginButton->subscribeEvent(PushButton::EventClicked, Event::Subscriber(&MainMenuScreen::onLoginClicked, this));
    registerButton->subscribeEvent(PushButton::EventClicked,
                                   Event::Subscriber(&MainMenuScreen::onRegisterClicked, this));
    // Shared by the form's own quit button and the frame's close button, so both ways out leave
    // the same state.
    auto hide = [this](const CEGUI::EventArgs&) {
        hideLoginWindow();
        return true;
    };
    loginQuit->subscribeEvent(PushButton::EventClicked, Event::Subscriber(hide));
    loginFrame->subscribeEvent(CEGUI::FrameWindow::EventCloseClicked, Event::Subscriber(hide));
    // Confirming the alert brings the form back, with the name and password still in their fields
    // for another try.
    okButton->subscribeEvent(PushButton::EventClicked, Event::Subscriber([this](const CEGUI::EventArgs&) {
                                 showLoginWindow();
                                 return true;
                             }));
    offlineButton->subscribeEvent(PushButton::EventClicked,
                                  Event::Subscriber(&MainMenuScreen::onOfflineClicked, this));
    // Each edit of either field checks again whether the login button can be used.
    for (CEGUI::Window* field : {loginName, password})
        field->subscribeEvent(CEGUI::Window::EventTextChanged,
                              Event::Subscriber(&MainMenuScreen::onLoginFieldsChanged, this));
}

void MainMenuScreen::subscribeMenuHandlers()
{
    openOnClick(menuButtons[1], "SoloMenuScreen");
    openOnClick(menuButtons[2], "SettingsMenuScreen");
    openOnClick(menuButtons[3], "CreditsScreen");
    // Popping the bottom screen ends the program.
    menuButtons[4]->subscribeEvent(CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) {
                                       popState();
                                       return true;
                                   }));
}

void MainMenuScreen::openOnClick(CEGUI::Window* button, const char* screen)
{
    // The handler keeps the pointer and reads it at each click, so the name must live as long as
    // the button; the string literals passed above do.
    button->subscribeEvent(CEGUI::PushButton::EventClicked,
                           CEGUI::Event::Subscriber([this, screen](const CEGUI::EventArgs&) {
                               StateParams none;
                               pushState(screen, none);
                               return true;
                           }));
}

void MainMenuScreen::enter(StateParams& params)
{
    AState::enter(params);
    // Puts back the button that onLoginClicked() swapped for the loading sign, in case the screen
    // was left before an answer restored it.
    loading->setVisible(false);
    loginButton->setVisible(true);
    hideLoginWindow();
    setMenuEnabled(true);
    // The cast selects CEGUI's UTF-8 constructor, so a stored name with accented letters, which
    // take several bytes each, is decoded into the right characters.
    loginName->setText(CEGUI::String(
        reinterpret_cast<const CEGUI::utf8*>(application->config.get("ZELK", "Login").c_str())));
    // The password has to be typed anew on each entry, so the login button starts out disabled
    // even when the name is filled in.
    password->setText("");
    updateLoginButton();
}

bool MainMenuScreen::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    if (!AState::frameRenderingQueued(event))
        return false;
    if (resultReady)
    {
        // Cleared before the answer is read: one that arrives in between sets the flag again and
        // is seen in the next frame. Clearing it afterwards could lose that answer.
        resultReady = false;
        takeLoginAnswer();
    }
    return true;
}

void MainMenuScreen::takeLoginAnswer()
{
    // The web client's callbacks write loginError and loggedIn under the same lock, so both are
    // read here in a consistent state.
    std::lock_guard<std::mutex> lock(resultMutex);
    Network::IZELKClient* zelk = stateManager->getZelkClient();
    if (!loginError.empty())
    {
        showAlert(loginError, zelk->hasConnectionProblem());
        // The form is hidden behind the alert by now; this readies its button for when "Ok" shows
        // it again.
        loading->setVisible(false);
        loginButton->setVisible(true);
        // Emptied once shown, or the next answer would raise the same alert again. loggedIn is
        // left set, because onOnlineClicked() reads it later.
        loginError.clear();
    }
    if (loggedIn)
    {
        // The name is saved after a successful login, not while it is being typed, and enter()
        // fills the form with it next time. A login also ends the offline mode that
        // onOfflineClicked() may have set.
        application->config.set("ZELK", "Login", zelk->loginName());
        application->config.save();
        stateManager->setOffline(false);
        StateParams params;
        pushState("MultiMenuScreen", params);
    }
}

void MainMenuScreen::back()
{
    // With no dialog open, going back is left to the base class; otherwise it closes the dialog
    // and the menu stays.
    if (!loginShown)
    {
        AState::back();
        return;
    }
    closeFocusedDialog(*this);
}

void MainMenuScreen::showLoginWindow()
{
    loginShown = true;
    loginFrame->setVisible(true);
    loginWindow->setVisible(true);
    // The form and the alert share one frame, so showing one means hiding and disabling the other;
    // showAlert() does the reverse.
    loginWindow->setEnabled(true);
    alertWindow->setVisible(false);
    alertWindow->setEnabled(false);
    // Comes last because it ends in focusFirst(), which should find the windows already in their
    // new state.
    setMenuEnabled(false);
}

// Hides the frame and with it both the form and the alert, but does not cancel a login under way:
// its answer is still handled by the frame step.
void MainMenuScreen::hideLoginWindow()
{
    loginShown = false;
    loginFrame->setVisible(false);
    setMenuEnabled(true);
}

void MainMenuScreen::showAlert(const std::string& text, bool serverDown)
{
    loginShown = true;
    Logger::instance().info("Login failed: {}", displayableText(text, RemoteTextLimit::Message));
    // The extra line is added before the length limit is applied, so the limit covers the whole
    // text. The log gets the error without that line.
    setRemoteText(alertText, serverDown ? text + ServerDownLine : text, RemoteTextLimit::Message, true);
    loginWindow->setVisible(false);
    loginWindow->setEnabled(false);
    alertWindow->setVisible(true);
    alertWindow->setEnabled(true);
}

void MainMenuScreen::setMenuEnabled(bool enabled)
{
    for (CEGUI::Window* button : menuButtons)
        button->setEnabled(enabled);
    // The focus is chosen anew because the widget that had it may just have been enabled or
    // disabled.
    focusFirst();
}

bool MainMenuScreen::onOnlineClicked(const CEGUI::EventArgs&)
{
    bool known = false;
    {
        // The flag is copied so that the lock is held for this read alone and not while another
        // screen is opened.
        std::lock_guard<std::mutex> lock(resultMutex);
        known = loggedIn;
    }
    if (known)
    {
        StateParams params;
        pushState("MultiMenuScreen", params);
    }
    else
        showLoginWindow();
    return true;
}

bool MainMenuScreen::onLoginClicked(const CEGUI::EventArgs&)
{
    // Hiding the button while the request runs keeps a second click from sending another one.
    // takeLoginAnswer() brings it back after a failure, and enter() on the next visit.
    loading->setVisible(true);
    loginButton->setVisible(false);
    stateManager->getZelkClient()->login(loginName->getText().c_str(), password->getText().c_str());
    return true;
}

bool MainMenuScreen::onRegisterClicked(const CEGUI::EventArgs&)
{
    // The page's address is derived from the configured endpoint, so registration follows the same
    // settings as the web client's endpoint.
    openWithShell(zelkBaseAddress(zelkEndpointFrom(application->config)));
    return true;
}

bool MainMenuScreen::onOfflineClicked(const CEGUI::EventArgs&)
{
    hideLoginWindow();
    // Set before the screen change, so the menu that comes up next already finds the offline mode
    // in place.
    stateManager->setOffline(true);
    StateParams params;
    changeState("MainMenuScreen", params);
    return true;
}

bool MainMenuScreen::onLoginFieldsChanged(const CEGUI::EventArgs&)
{
    updateLoginButton();
    return true;
}

void MainMenuScreen::updateLoginButton()
{
    // Both fields need at least one character; what they contain is left for the server to judge.
    loginButton->setEnabled(!loginName->getText().empty() && !password->getText().empty());
}

void MainMenuScreen::onLogin(Network::IZELKClient* client, bool ok)
{
    std::lock_guard<std::mutex> lock(resultMutex);
    // A frame may see the flag before the result below is written, but takeLoginAnswer() then
    // waits for this lock and reads the finished result.
    resultReady = true;
    if (ok)
        loggedIn = true;
    else
        loginError = webFailureText(*client);
}

void MainMenuScreen::onLogout(Network::IZELKClient* client, bool ok)
{
    std::lock_guard<std::mutex> lock(resultMutex);
    resultReady = true;
    // A failed logout uses the same text as a failed login and so appears in the same alert.
    if (!ok)
        loginError = webFailureText(*client);
}

void MainMenuScreen::onPing(Network::IZELKClient*, bool) {}
void MainMenuScreen::onServerList(Network::IZELKClient*, bool) {}
void MainMenuScreen::onToken(Network::IZELKClient*, bool, const std::string&) {}
void MainMenuScreen::onSubscribe(Network::IZELKClient*, bool) {}
