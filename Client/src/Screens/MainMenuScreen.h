#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "Shell/AState.h"
#include "Web/IZELKClient.h"

namespace CEGUI
{
class EventArgs;
class Window;
}

// The first screen and the bottom of the stack: online play (behind the
// login to the web account service), local play, settings, credits and quit.
class MainMenuScreen : public AState, public Network::IZELKClientObserverTp<Network::IZELKClient*>
{
public:
    MainMenuScreen(StateManager* stateManager, Application* application);
    ~MainMenuScreen() override;

    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
    void enter(StateParams& params) override;
    void back() override;

    // Web client answers, on its request thread: recorded here, acted on in
    // the next frame step.
    void onLogin(Network::IZELKClient* client, bool ok) override;
    void onPing(Network::IZELKClient* client, bool ok) override;
    void onLogout(Network::IZELKClient* client, bool ok) override;
    void onServerList(Network::IZELKClient* client, bool ok) override;
    void onToken(Network::IZELKClient* client, bool ok, const std::string& token) override;
    void onSubscribe(Network::IZELKClient* client, bool ok) override;

    void showLoginWindow();
    void hideLoginWindow();
    void showAlert(const std::string& text, bool serverDown);
    void setMenuEnabled(bool enabled);
    bool isLoginShown() const { return loginShown; }

private:
    void subscribeLoginHandlers();
    void subscribeMenuHandlers();
    // A click on the button pushes the screen with empty parameters.
    void openOnClick(CEGUI::Window* button, const char* screen);
    bool onOnlineClicked(const CEGUI::EventArgs& args);
    bool onLoginClicked(const CEGUI::EventArgs& args);
    bool onRegisterClicked(const CEGUI::EventArgs& args);
    bool onOfflineClicked(const CEGUI::EventArgs& args);
    bool onLoginFieldsChanged(const CEGUI::EventArgs& args);
    void updateLoginButton();
    void takeLoginAnswer();

    CEGUI::Window* menuButtons[5] = {};  // "Online", "Local", "Settings", "Credits", "Quit"
    CEGUI::Window* loginFrame = nullptr;
    CEGUI::Window* loginWindow = nullptr;
    CEGUI::Window* loginName = nullptr;
    CEGUI::Window* password = nullptr;
    CEGUI::Window* loginButton = nullptr;
    CEGUI::Window* loading = nullptr;
    CEGUI::Window* registerButton = nullptr;
    CEGUI::Window* loginQuit = nullptr;
    CEGUI::Window* alertWindow = nullptr;
    CEGUI::Window* alertText = nullptr;
    CEGUI::Window* offlineButton = nullptr;
    CEGUI::Window* okButton = nullptr;

    bool loginShown = false;
    std::mutex resultMutex;
    bool loggedIn = false;
    std::string loginError;
    std::atomic<bool> resultReady{false};
};
