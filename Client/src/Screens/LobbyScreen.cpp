/*
 * Runs one visit to a game server's lobby, from the connection to the start of the race or the way
 * back. Each frame drains the connection's queued events into the handlers below, which update the
 * widgets and set flags; the frame step acts on those flags once the drain is over. Join-token
 * answers come in on another thread, so they are stored under tokenMutex and taken by a later
 * frame step. The screen owns the network handler from connect() until leave() deletes it or
 * onGameStarted() passes it on.
 */
#include "LobbyScreen.h"

#include <CEGUI/CEGUI.h>

#include "CEGUIRemoteText.h"
#include "Logger/Logger.h"
#include "RemoteText.h"
#include "WebFailureText.h"
#include "Runtime/NetworkHandler.h"
#include "Shell/Application.h"
#include "Shell/SFMLKeyboard.h"
#include "Shell/StateManager.h"

namespace
{
const char* const Connecting = "Connection...";
const char* const Authenticating = "Authentication...";
const char* const Waiting = "Waiting for others players...";
const char* const CannotConnect = "Cannot connect to host";
const char* const Disconnected = "Disconnected";
const char* const SecureByDirectConnection =
    "Can't connect to this secure GameServer through Direct Connection,\nplease use ZELK's Servers list";
const char* const UnknownErrorText = "Unknown error";

// Gives the fallback when the key is missing, its pointer is null or its value was not set, so
// callers need no checks of their own.
template <typename T>
T paramOr(StateParams& params, const char* key, T fallback)
{
    auto it = params.find(key);
    return it != params.end() && it->second != nullptr && it->second->isSet() ? it->second->get<T>() : fallback;
}
}  // namespace

LobbyScreen::LobbyScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Lobby.layout")
{
    stateManager->getZelkClient()->attach(this);
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&LobbyScreen::onKeyUp, this));
    title = layout->getChild("Title");
    groupServer = layout->getChild("GroupServer");
    groupPlayers = layout->getChild("GroupPlayers");
    serverName = groupServer->getChild("ServerName");
    serverMotd = groupServer->getChild("ServerMotd");
    maxPlayerNbr = groupServer->getChild("MaxPlayerNbr");
    playerNames = static_cast<CEGUI::Listbox*>(groupPlayers->getChild("PlayerNames"));
    backButton = layout->getChild("Back");
    backButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber(&LobbyScreen::onBackClicked, this));

    // Keyed by the code that onAuthError() receives; authErrorText() answers any other code with
    // the unknown-error text.
    authErrorTexts = {
        {0, "Server full"},
        {1, "Login already taken, choose another one"},
        {2, "Authentication required, are you connected to ZELK?"},
        {3, "Invalid credentials, are you connected to ZELK?"},
        {4, "Different protocol version between client and server"},
    };
    addFocusable(backButton);
}

LobbyScreen::~LobbyScreen()
{
    // The screen manager stops the web client before it deletes the screens.
    if (Network::IZELKClient* zelk = stateManager->getZelkClient())
        zelk->detach(this);
    // A program closed while the lobby was on top.
    delete networkHandler;
}

void LobbyScreen::enter(StateParams& params)
{
    AState::enter(params);
    // The same screen object serves one visit after another, so what the last one left in these
    // members is reset before connecting.
    serverId.clear();
    setTitle(Connecting);
    showGroups(false);
    failed = false;
    handedOver = false;
    // Both keys are needed for an attempt; with either missing, the screen stays on its first
    // title.
    if (params.count("Host") != 0 && params.count("Port") != 0)
        connect(params);
    releaseParams(params);
}

void LobbyScreen::connect(StateParams& params)
{
    // An empty id marks a direct connection. onServerInformations() relies on this, since a join
    // token can be requested only with a server id.
    serverId = paramOr<std::string>(params, "Id", "");
    const std::string host = paramOr<std::string>(params, "Host", "");
    const uint16_t port = paramOr<uint16_t>(params, "Port", 0);
    leaveRequested = false;
    if (port == 0)
    {
        // No game server listens on port 0: refused here, with the text of
        // any other failed connection, instead of being sent out.
        Logger::instance().error("[Lobby] No port to connect to {} on", displayableText(host, 255));
        fail(CannotConnect);
        return;
    }
    networkHandler = new NetworkHandler(paramOr<std::string>(params, "Login", ""));
    networkHandler->connect(host, port);
}

bool LobbyScreen::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    if (!AState::frameRenderingQueued(event))
        return false;
    if (networkHandler != nullptr)
    {
        // The handler outlives its own drain: the race screen owns it from
        // the race start on and deletes it only when it exits.
        networkHandler->dispatchLobbyEvents(*this);
        if (handedOver)
            return true;
        // onDisconnected() runs inside the drain, where leave() would delete the handler that is
        // still dispatching. It therefore sets this flag, and the deletion waits until the drain
        // has returned.
        if (leaveRequested)
        {
            leave();
            return true;
        }
    }
    // The flag is atomic, so a frame without an answer does not have to take the lock.
    if (tokenReady)
        takeTokenAnswer();
    return true;
}

void LobbyScreen::takeTokenAnswer()
{
    // fail() does not touch tokenMutex and may run under this lock. leave() may not: it goes
    // through dropTokenAnswers(), which would lock the same non-recursive mutex again.
    std::lock_guard<std::mutex> lock(tokenMutex);
    tokenReady = false;
    if (!tokenError.empty())
        fail(tokenError);
    else if (networkHandler != nullptr && !token.empty())
        networkHandler->authenticateWithToken(token);
    tokenError.clear();
    token.clear();
}

void LobbyScreen::onToken(Network::IZELKClient* client, bool ok, const std::string& joinToken)
{
    std::lock_guard<std::mutex> lock(tokenMutex);
    // An answer does not say which request it belongs to, so answers are matched by count, in the
    // order of the requests. If a visit ends with one request open and the next visit makes its
    // own, the first answer lowers staleTokens from 1 to 0 and is dropped, and the second is kept.
    if (staleTokens > 0)
    {
        // Asked for by a visit that has ended: never sent over a later connection.
        --staleTokens;
        return;
    }
    if (tokensAwaited == 0)
        return;
    --tokensAwaited;
    tokenReady = true;
    if (ok)
        token = joinToken;
    else
        tokenError = webFailureText(*client);
}

// The lobby acts on token answers alone, so the other answers of the web client are ignored.
void LobbyScreen::onLogin(Network::IZELKClient*, bool) {}
void LobbyScreen::onPing(Network::IZELKClient*, bool) {}
void LobbyScreen::onLogout(Network::IZELKClient*, bool) {}
void LobbyScreen::onServerList(Network::IZELKClient*, bool) {}
void LobbyScreen::onSubscribe(Network::IZELKClient*, bool) {}

void LobbyScreen::onConnected()
{
    if (handedOver)
        return;
    setTitle(Authenticating);
}

void LobbyScreen::onConnectionFailed()
{
    if (handedOver)
        return;
    fail(CannotConnect);
}

void LobbyScreen::onDisconnected()
{
    // After a failure the error text stays up until the player leaves, even if the server then
    // closes the connection.
    if (handedOver || failed)
        return;
    setTitle(Disconnected);
    showGroups(false);
    leaveRequested = true;
}

void LobbyScreen::onServerInformations(const std::string&, const std::string& name, const std::string& motd,
                                       uint32_t maxPlayerCount, bool, bool authRequired,
                                       const std::vector<std::string>&)
{
    if (handedOver)
        return;
    setRemoteText(serverName, name, RemoteTextLimit::Name);
    setRemoteText(serverMotd, motd, RemoteTextLimit::Message, true);
    maxPlayerNbr->setText(std::to_string(maxPlayerCount));
    // An open server is joined at once. A secure one needs a token, which takeTokenAnswer() sends
    // when it comes, or ends in an error when there is no server id to ask with.
    if (!authRequired)
        networkHandler->authenticate();
    else if (serverId.empty())
        fail(SecureByDirectConnection);
    else
    {
        {
            // Counted before the request goes out, as an answer from the other thread could
            // otherwise arrive while none is awaited and be ignored. The lock ends before
            // generateToken(), so onToken() can take it even if the answer comes during that call.
            std::lock_guard<std::mutex> lock(tokenMutex);
            ++tokensAwaited;
        }
        stateManager->getZelkClient()->generateToken(serverId);
    }
}

void LobbyScreen::onAuthSuccess(const std::map<uint32_t, std::string>& players)
{
    // Once the race has taken the connection networkHandler is null, and the lines below read the
    // player's id and login through it.
    if (handedOver)
        return;
    setTitle(Waiting);
    addPlayerRow(networkHandler->getPlayerId(), networkHandler->getLogin());
    for (const auto& player : players)
        addPlayerRow(player.first, player.second);
    showGroups(true);
}

void LobbyScreen::onAuthError(const int& code)
{
    if (handedOver)
        return;
    fail(authErrorText(code));
}

void LobbyScreen::onPlayerJoined(uint32_t id, const std::string& name)
{
    if (handedOver)
        return;
    Logger::instance().info("[Lobby] {} joined", displayableText(name, RemoteTextLimit::Name));
    addPlayerRow(id, name);
}

void LobbyScreen::onPlayerLeft(uint32_t id)
{
    if (handedOver)
        return;
    // An id without a row is ignored.
    auto it = playerItems.find(id);
    if (it == playerItems.end())
        return;
    // The name is read from the row itself, so it has to be logged before the list removes the
    // item.
    Logger::instance().info("[Lobby] {} left", it->second->getText().c_str());
    playerNames->removeItem(it->second);
    playerItems.erase(it);
}

void LobbyScreen::onGameStarted(int seed)
{
    if (handedOver)
        return;
    // The handler's pointer goes into the parameters before the member is cleared; from then on
    // neither leave() nor the destructor can delete the connection the race is using.
    StateParams params;
    params["Seed"] = new StateParam;
    params["Seed"]->set<int>(seed);
    params["NetworkHandler"] = new StateParam;
    params["NetworkHandler"]->set<NetworkHandler*>(networkHandler);
    handedOver = true;
    // The visit ends here: the connection is the race screen's, and a join
    // token still to come belongs to no connection of this screen's.
    networkHandler = nullptr;
    dropTokenAnswers();
    Logger::instance().info("[Lobby] The race starts on seed {}", seed);
    changeState("GameScreen", params);
}

void LobbyScreen::addPlayerRow(uint32_t id, const std::string& name)
{
    CEGUI::ListboxTextItem* row = makeRemoteTextItem(name, RemoteTextLimit::Name);
    playerItems[id] = row;
    playerNames->addItem(row);
}

void LobbyScreen::showGroups(bool visible)
{
    groupServer->setVisible(visible);
    groupPlayers->setVisible(visible);
}

void LobbyScreen::setTitle(const std::string& text)
{
    // The lobby's course in the log: what a player reports is what they saw.
    Logger::instance().info("[Lobby] {}", displayableText(text, RemoteTextLimit::Message));
    setRemoteText(title, text, RemoteTextLimit::Message, true);
}

// Ends the attempt but not the visit: the handler is kept and still drained, and the player goes
// back with the button or the cancel key.
void LobbyScreen::fail(const std::string& text)
{
    failed = true;
    setTitle(text);
    showGroups(false);
}

// Also works without a connection, since deleting a null pointer does nothing. It must not be
// called from a lobby event, because those run inside the handler deleted here.
void LobbyScreen::leave()
{
    delete networkHandler;
    networkHandler = nullptr;
    dropTokenAnswers();
    popState();
}

// Requests still open move to the stale count instead of being forgotten, so that onToken() can
// recognise their late answers. An answer already stored but not yet taken is discarded as well.
void LobbyScreen::dropTokenAnswers()
{
    std::lock_guard<std::mutex> lock(tokenMutex);
    staleTokens += tokensAwaited;
    tokensAwaited = 0;
    tokenReady = false;
    token.clear();
    tokenError.clear();
}

bool LobbyScreen::onBackClicked(const CEGUI::EventArgs&)
{
    leave();
    return true;
}

void LobbyScreen::back()
{
    leave();
}

bool LobbyScreen::onKeyUp(const CEGUI::EventArgs& args)
{
    const auto& keyArgs = static_cast<const CEGUI::KeyEventArgs&>(args);
    // The GUI's scan code is translated first, because the bindings hold the keyboard table's own
    // codes.
    if (application->keyboard->fromCEGUIKey(keyArgs.scancode) == keyBindings["Cancel"])
        leave();
    return true;
}

void LobbyScreen::exit()
{
    AState::exit();
    // resetList() removes the rows these pointers refer to, so the map must not outlive them into
    // the next visit.
    playerItems.clear();
    playerNames->resetList();
}

std::string LobbyScreen::authErrorText(int code) const
{
    auto it = authErrorTexts.find(code);
    return it != authErrorTexts.end() ? it->second : UnknownErrorText;
}
