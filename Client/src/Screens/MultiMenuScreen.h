#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "Shell/AState.h"
#include "Web/IZELKClient.h"

namespace CEGUI
{
class EventArgs;
class MultiColumnList;
class RegexMatcher;
class Window;
}

// Where a logged-in player picks the game server: the web account
// service's list (refreshed every 60 s of frame time and on demand) or a
// host and port typed in the direct connection tab. Both push the lobby.
class MultiMenuScreen : public AState, public Network::IZELKClientObserverTp<Network::IZELKClient*>
{
public:
    static constexpr float RefreshPeriod = 60.0f;  // seconds of frame time on top

    MultiMenuScreen(StateManager* stateManager, Application* application);
    ~MultiMenuScreen() override;

    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
    void enter(StateParams& params) override;
    void back() override;
    bool onKeyUp(const CEGUI::EventArgs& args) override;

    // Web client answers, on its request thread: recorded here, shown in the
    // next frame step.
    void onServerList(Network::IZELKClient* client, bool ok) override;
    void onLogin(Network::IZELKClient* client, bool ok) override;
    void onPing(Network::IZELKClient* client, bool ok) override;
    void onLogout(Network::IZELKClient* client, bool ok) override;
    void onToken(Network::IZELKClient* client, bool ok, const std::string& token) override;
    void onSubscribe(Network::IZELKClient* client, bool ok) override;

    void selectTab(int index);
    void setTabsEnabled(bool enabled);
    void showAlert(const std::string& text);
    void hideAlert();
    void setLoading(bool value);
    void refreshServerList();
    void fillServerList();
    void onSelectionChanged();
    // Pushes the lobby; a port outside 1..65535 reaches it as 0, which it
    // refuses with its connection error.
    void connectTo(const std::string& login, const std::string& id, const std::string& host, long port);
    void onDirectFieldsChanged();

    bool isLoading() const { return loading; }
    float getRefreshTimer() const { return refreshTimer; }
    int getCurrentTab() const { return currentTab; }
    bool isAlertShown() const { return alertShown; }
    const std::string& getSelectedServerId() const { return selectedServerId; }

private:
    void lookUpWidgets();
    void setUpServerList();
    void subscribeHandlers();
    void takeServerListAnswer();
    void joinSelectedServer();
    void connectDirectly();
    void addServerRow(const Network::ServerListEntry& entry);

    CEGUI::Window* tabButtons[2] = {};  // "ServersList", "DirectConnection"
    CEGUI::Window* panels[2] = {};      // "ZELKServers", "Direct"
    CEGUI::MultiColumnList* serverList = nullptr;
    CEGUI::Window* listConnect = nullptr;
    CEGUI::Window* refresh = nullptr;
    CEGUI::Window* loadingText = nullptr;
    CEGUI::Window* directLogin = nullptr;
    CEGUI::Window* directServer = nullptr;
    CEGUI::Window* directPort = nullptr;
    CEGUI::Window* directConnect = nullptr;
    CEGUI::Window* backButton = nullptr;
    CEGUI::Window* alert = nullptr;
    CEGUI::Window* alertText = nullptr;
    CEGUI::Window* alertOk = nullptr;
    std::unique_ptr<CEGUI::RegexMatcher> portMatcher;

    bool loading = false;
    float refreshTimer = 0.0f;
    int currentTab = 0;
    bool alertShown = false;
    std::mutex listMutex;
    std::list<Network::ServerListEntry> receivedServers;
    bool listReceived = false;
    std::string listError;
    std::string selectedServerId;
    std::list<Network::ServerListEntry> servers;  // main thread only; the rows point into it
};
