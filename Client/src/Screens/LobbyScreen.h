#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Runtime/LobbyEventHandler.h"
#include "Shell/AState.h"
#include "Web/IZELKClient.h"

namespace CEGUI
{
class EventArgs;
class Listbox;
class ListboxItem;
class Window;
}
class NetworkHandler;

// Between choosing a game server and racing on it: connects, authenticates
// (with a join token from the web account service for a secure listed
// server), shows the server and the players present, and hands the live
// connection to the race screen when the server starts the race.
class LobbyScreen : public AState,
                    public LobbyEventHandler,
                    public Network::IZELKClientObserverTp<Network::IZELKClient*>
{
public:
    LobbyScreen(StateManager* stateManager, Application* application);
    ~LobbyScreen() override;

    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
    void enter(StateParams& params) override;
    void exit() override;
    void back() override;
    bool onKeyUp(const CEGUI::EventArgs& args) override;

    // Lobby events, on the main thread from the frame step's drain.
    void onServerInformations(const std::string& protocolVersion, const std::string& name, const std::string& motd,
                              uint32_t maxPlayerCount, bool inGame, bool authRequired,
                              const std::vector<std::string>& playerNames) override;
    void onPlayerJoined(uint32_t id, const std::string& name) override;
    void onPlayerLeft(uint32_t id) override;
    void onGameStarted(int seed) override;
    void onDisconnected() override;
    void onConnected() override;
    void onConnectionFailed() override;
    void onAuthSuccess(const std::map<uint32_t, std::string>& players) override;
    void onAuthError(const int& code) override;

    // Join-token answers, on the web client's request thread.
    void onToken(Network::IZELKClient* client, bool ok, const std::string& token) override;
    void onLogin(Network::IZELKClient* client, bool ok) override;
    void onPing(Network::IZELKClient* client, bool ok) override;
    void onLogout(Network::IZELKClient* client, bool ok) override;
    void onServerList(Network::IZELKClient* client, bool ok) override;
    void onSubscribe(Network::IZELKClient* client, bool ok) override;

    void connect(StateParams& params);
    void showGroups(bool visible);
    void leave();
    std::string authErrorText(int code) const;

    NetworkHandler* getNetworkHandler() const { return networkHandler; }

private:
    bool onBackClicked(const CEGUI::EventArgs& args);
    void setTitle(const std::string& text);
    void fail(const std::string& text);
    void addPlayerRow(uint32_t id, const std::string& name);
    void takeTokenAnswer();
    // The visit has ended: join-token answers asked for by it are dropped.
    void dropTokenAnswers();

    NetworkHandler* networkHandler = nullptr;
    std::unordered_map<uint32_t, CEGUI::ListboxItem*> playerItems;
    std::string serverId;
    bool leaveRequested = false;
    // The visit has ended in an error text: a later disconnection leaves it
    // on screen instead of leaving at once.
    bool failed = false;
    // The connection went to the race screen in this drain: the events that
    // follow in it are not this screen's any more.
    bool handedOver = false;
    std::atomic<bool> tokenReady{false};
    std::mutex tokenMutex;
    std::string tokenError;
    std::string token;
    // Join tokens asked for and not answered yet: of this visit, and of
    // visits that have ended (their answers are dropped).
    int tokensAwaited = 0;
    int staleTokens = 0;
    std::map<int, std::string> authErrorTexts;

    CEGUI::Window* title = nullptr;
    CEGUI::Window* serverName = nullptr;
    CEGUI::Window* serverMotd = nullptr;
    CEGUI::Window* maxPlayerNbr = nullptr;
    CEGUI::Listbox* playerNames = nullptr;
    CEGUI::Window* groupServer = nullptr;
    CEGUI::Window* groupPlayers = nullptr;
    CEGUI::Window* backButton = nullptr;
};
