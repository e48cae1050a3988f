/*
 * Runs a scripted player on its own network thread: loop() keeps pulling messages from the client,
 * and the on... handlers update the bot's state and append events to a list. Other threads read
 * that list, the position counts and the own id under one mutex, or sleep on a condition variable
 * until a wanted event turns up. A race start is only noted in its handler; loop() then builds a
 * local copy of the race, and drive() steers from that copy at a limited rate.
 */
#include "Bot.h"

#include "BotDriver.h"
#include "ENet/ENetClient.h"
#include "GameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Movement.h"
#include "Packets.pb.h"
#include "Protocol.h"

#include <algorithm>

namespace KorvaneBot {

// There is no default case, so a compiler that warns about unhandled enum values can point out a
// kind added without a name. A value outside the enum gives "?".
const char* kindName(BotEvent::Kind kind)
{
    switch (kind)
    {
    case BotEvent::Connected: return "Connected";
    case BotEvent::ConnectionFailed: return "ConnectionFailed";
    case BotEvent::Disconnected: return "Disconnected";
    case BotEvent::PlayerJoined: return "PlayerJoined";
    case BotEvent::PlayerLeft: return "PlayerLeft";
    case BotEvent::ServerInformations: return "ServerInformations";
    case BotEvent::AuthSuccess: return "AuthSuccess";
    case BotEvent::AuthError: return "AuthError";
    case BotEvent::GameStarted: return "GameStarted";
    case BotEvent::GameStartCountdown: return "GameStartCountdown";
    case BotEvent::GameEndCountdown: return "GameEndCountdown";
    case BotEvent::WarmUpTime: return "WarmUpTime";
    case BotEvent::PlayerInformations: return "PlayerInformations";
    case BotEvent::BonusCreated: return "BonusCreated";
    case BotEvent::BonusTaken: return "BonusTaken";
    case BotEvent::BonusUsed: return "BonusUsed";
    case BotEvent::MineSpawned: return "MineSpawned";
    case BotEvent::MineCollision: return "MineCollision";
    case BotEvent::PlayerFallen: return "PlayerFallen";
    }
    return "?";
}

// The parameter hides the member of the same name and has been moved from by the time driving is
// set, so driving must read this->options. Members are initialised in declaration order, which
// puts options first.
Bot::Bot(BotOptions options)
    : options(std::move(options)),
      client(std::make_unique<Network::ENet::ENetClient>()),
      created(std::chrono::steady_clock::now()),
      driving(static_cast<int>(this->options.driving))
{
}

Bot::~Bot()
{
    // The thread uses the members, so it has to be joined before they are destroyed.
    disconnect();
}

double Bot::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - created).count();
}

bool Bot::connect(const std::string& host, std::uint16_t port)
{
    // Ends an earlier session first, since assigning to a std::thread that is still joinable calls
    // std::terminate. The events, counts and id of that session are kept.
    disconnect();
    if (!client->connect(host, port))
        return false;
    // Set before the thread starts, or loop() could see false and leave at once.
    running = true;
    thread = std::thread(&Bot::loop, this);
    return true;
}

void Bot::disconnect()
{
    // Not joinable before the first connect or after a join, so repeated calls do nothing. The
    // join waits for the current pass of loop(), so this must not be called from a handler: the
    // thread would be joining itself.
    if (thread.joinable())
    {
        running = false;
        thread.join();
    }
}

void Bot::loop()
{
    while (running)
    {
        // The bot is passed twice, as lobby handler and as game handler; the on... methods run
        // inside this call, on this thread.
        client->receive(*this, *this);
        if (pendingRace)
        {
            pendingRace = false;
            prepareRace(pendingSeed);
        }
        drive();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    client->disconnect();
    race.reset();
}

void Bot::authenticate()
{
    // An overridden version needs a request built by hand. This branch comes before the other two
    // and still carries the token when there is one.
    if (options.protocolVersion)
    {
        ProtoPacket::AuthenticationRequest request;
        request.set_protocolversion(*options.protocolVersion);
        request.set_login(options.login);
        if (options.token)
            request.set_authtoken(*options.token);
        client->sendRaw(Network::ENet::writeMessage(Network::ID_AUTHENTICATION_REQUEST, request, false), true);
    }
    else if (options.token)
        client->authenticateWithToken(options.login, *options.token);
    else
        client->authenticate(options.login);
}

void Bot::sendReady()
{
    client->sendReady();
}

void Bot::useBonus()
{
    client->useBonus();
}

void Bot::requestServerInformations()
{
    client->requestServerInformations();
}

void Bot::sendRaw(const std::vector<std::uint8_t>& bytes, bool reliable)
{
    client->sendRaw(bytes, reliable);
}

void Bot::setDriving(BotOptions::Driving mode)
{
    // Atomic because drive() reads it on the network thread; the new mode counts from its next
    // pass.
    driving = static_cast<int>(mode);
}

std::vector<BotEvent> Bot::events() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

std::vector<BotEvent> Bot::events(BotEvent::Kind kind) const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<BotEvent> out;
    for (const BotEvent& e : recorded)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

std::size_t Bot::count(BotEvent::Kind kind) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<std::size_t>(
        std::count_if(recorded.begin(), recorded.end(), [kind](const BotEvent& e) { return e.kind == kind; }));
}

std::map<std::uint32_t, std::size_t> Bot::positionCounts() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return positions;
}

std::optional<std::uint32_t> Bot::ownId() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return id;
}

// The predicate is tested at once and again after each wake-up, so events already recorded count
// too. It runs with the mutex held and must work from the vector it is given: calling events(),
// count() or ownId() inside it would deadlock.
bool Bot::waitUntil(const std::function<bool(const std::vector<BotEvent>&)>& predicate,
                    std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return predicate(recorded); });
}

// Counts from the start of the recording, not from the call. With GameStarted, BonusTaken,
// GameStarted recorded, asking for GameStarted with n = 2 returns the third event at once. An n of
// 0 matches nothing and runs into the time-out, which gives an empty optional.
std::optional<BotEvent> Bot::waitFor(BotEvent::Kind kind, std::chrono::milliseconds timeout, std::size_t n) const
{
    std::optional<BotEvent> found;
    waitUntil(
        [&](const std::vector<BotEvent>& all) {
            std::size_t seen = 0;
            for (const BotEvent& e : all)
                if (e.kind == kind && ++seen == n)
                {
                    found = e;
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

void Bot::record(BotEvent event)
{
    event.time = now();
    {
        std::lock_guard<std::mutex> lock(mutex);
        recorded.push_back(std::move(event));
    }
    // Notified after the lock is released, so a woken waiter can take the mutex straight away.
    changed.notify_all();
}

void Bot::countBytes(std::size_t bodyBytes, bool timePrefix)
{
    // Five bytes cover the id and length, nine more the time prefix: a 60-byte body counts as 65,
    // or as 74 with the prefix.
    received += 5 + bodyBytes + (timePrefix ? 9 : 0);
}

// Counting comes before recording here and in the longer handlers, so a thread woken by an event
// finds its bytes already in protocolBytes().
void Bot::recordCounted(BotEvent::Kind kind, std::size_t bodyBytes, std::int64_t a, std::int64_t b)
{
    countBytes(bodyBytes);
    BotEvent e(kind);
    e.a = a;
    e.b = b;
    record(std::move(e));
}

namespace {
void fill(ProtoPacket::Position& out, const glm::vec3& coord, const glm::quat& orientation)
{
    out.mutable_coord()->set_x(coord.x);
    out.mutable_coord()->set_y(coord.y);
    out.mutable_coord()->set_z(coord.z);
    out.mutable_orientation()->set_w(orientation.w);
    out.mutable_orientation()->set_x(orientation.x);
    out.mutable_orientation()->set_y(orientation.y);
    out.mutable_orientation()->set_z(orientation.z);
}

// Rebuilds the message only to ask for its encoded length, which varies with the values because
// protobuf stores small integers in fewer bytes. Without text the string field stays unset.
std::size_t serverEventSize(int type, std::uint32_t data, const std::string* text = nullptr)
{
    ProtoPacket::ServerEvent event;
    event.set_type(static_cast<ProtoPacket::ServerEvent::Type>(type));
    event.set_i_data(data);
    if (text)
        event.set_s_data(*text);
    return event.ByteSizeLong();
}

// Also measures BonusUsed and MineCollision, which relies on those messages encoding their two ids
// the same way.
std::size_t pairSize(std::uint32_t first, std::uint32_t second)
{
    ProtoPacket::BonusTaken pair;
    pair.set_bonus_id(first);
    pair.set_player_id(second);
    return pair.ByteSizeLong();
}
} // namespace

// Runs after receive() has returned, so the roster includes joins and departures delivered along
// with the start.
void Bot::prepareRace(int seed)
{
    // The bot's own copy of the race: the same track from the seed, its
    // players posed by the server's position messages.
    race = std::make_unique<GameLogic>(false, false);
    for (const auto& [playerId, name] : roster)
        race->getPlayerManager()->addPlayer(static_cast<int>(playerId), name);
    race->generateTrack(seed);
    // The track has to exist before driving is enabled and before ready is reported.
    racing = true;
    if (options.autoReady)
        client->sendReady();
}

void Bot::drive()
{
    const auto mode = static_cast<BotOptions::Driving>(driving.load());
    if (!racing || mode == BotOptions::Driving::None)
        return;
    const double t = now();
    // At 60 inputs per second the gap is about 16.7 ms. If passes came exactly every 5 ms, the one
    // at 15 ms would be skipped and the one at 20 ms would send, so the rate is an upper limit.
    if (t - lastInput < 1.0 / options.inputRate)
        return;
    lastInput = t;

    // Stays all zero in Idle mode, and in Autopilot mode while the race or the own id is missing;
    // the zeros are still sent.
    Controls controls;
    if (mode == BotOptions::Driving::Autopilot && race && id)
    {
        race->getPlayerManager()->applyToPlayer(static_cast<int>(*id), [&](IPlayer& player) {
            controls = computeControls(*race, player);
        });
    }
    client->sendMovement(controls.turn, controls.thrust, controls.brake, controls.pitch);
}

void Bot::onConnected()
{
    record(BotEvent(BotEvent::Connected));
    if (options.autoAuthenticate)
        authenticate();
}

void Bot::onConnectionFailed()
{
    record(BotEvent(BotEvent::ConnectionFailed));
}

void Bot::onDisconnected()
{
    racing = false;
    record(BotEvent(BotEvent::Disconnected));
}

void Bot::onPlayerJoined(std::uint32_t playerId, const std::string& name)
{
    // Used when the next race is prepared; a race already built is not given the new player.
    roster[playerId] = name;
    countBytes(serverEventSize(0, playerId, &name));
    BotEvent e(BotEvent::PlayerJoined);
    e.a = playerId;
    e.text = name;
    record(std::move(e));
}

void Bot::onPlayerLeft(std::uint32_t playerId)
{
    roster.erase(playerId);
    countBytes(serverEventSize(1, playerId));
    if (race)
        race->getPlayerManager()->removePlayer(static_cast<int>(playerId));
    BotEvent e(BotEvent::PlayerLeft);
    e.a = playerId;
    record(std::move(e));
}

void Bot::onServerInformations(const std::string& protocolVersion, const std::string& name, const std::string& motd,
                               std::uint32_t maxPlayerCount, bool inGame, bool authRequired,
                               const std::vector<std::string>& playerNames)
{
    ProtoPacket::ServerInformations info;
    info.set_protocol_version(protocolVersion);
    info.set_name(name);
    info.set_motd(motd);
    info.set_max_player_count(maxPlayerCount);
    info.set_auth_required(authRequired);
    info.set_status(inGame ? ProtoPacket::ServerInformations::STATUS_INGAME
                           : ProtoPacket::ServerInformations::STATUS_OPEN);
    for (const std::string& player : playerNames)
        info.add_player_names(player);
    countBytes(info.ByteSizeLong());
    BotEvent e(BotEvent::ServerInformations);
    e.version = protocolVersion;
    e.text = name;
    e.text2 = motd;
    e.a = maxPlayerCount;
    e.inGame = inGame;
    e.authRequired = authRequired;
    e.names = playerNames;
    record(std::move(e));
}

void Bot::onAuthSuccess(std::uint32_t ownId, const std::map<std::uint32_t, std::string>& players)
{
    roster = players;
    // Adds the bot itself in case the list lacks it, so that the race copy has a player for
    // drive() to look up.
    roster[ownId] = options.login;
    ProtoPacket::AuthenticationResponse response;
    response.set_id(ownId);
    for (const auto& [playerId, name] : players)
    {
        ProtoPacket::Player* player = response.add_players();
        player->set_id(playerId);
        player->set_name(name);
    }
    countBytes(response.ByteSizeLong());
    {
        // Set before the event is recorded, so ownId() has a value once a wait for AuthSuccess
        // succeeds. Handlers read id without the lock because only this thread writes it.
        std::lock_guard<std::mutex> lock(mutex);
        id = ownId;
    }
    BotEvent e(BotEvent::AuthSuccess);
    e.a = ownId;
    e.players = players;
    record(std::move(e));
}

void Bot::onAuthError(const int& code)
{
    countBytes(2);
    BotEvent e(BotEvent::AuthError);
    e.a = code;
    record(std::move(e));
}

void Bot::onGameStarted(int seed)
{
    ProtoPacket::GameStarted started;
    started.set_seed(seed);
    countBytes(started.ByteSizeLong());
    // Building the track is left to loop(), and driving stops meanwhile. A waiter woken by
    // GameStarted may therefore run before the ready has been sent.
    pendingRace = true;
    pendingSeed = seed;
    racing = false;
    BotEvent e(BotEvent::GameStarted);
    e.a = seed;
    record(std::move(e));
}

void Bot::onGameStartCountdown(std::uint32_t seconds)
{
    recordCounted(BotEvent::GameStartCountdown, serverEventSize(2, seconds), seconds);
}

void Bot::onGameEndCountdown(std::uint32_t seconds)
{
    // Inputs stop at the first end countdown message, not when it reaches zero; the race copy
    // stays and goes on following positions.
    racing = false;
    recordCounted(BotEvent::GameEndCountdown, serverEventSize(3, seconds), seconds);
}

void Bot::onWarmUpTime(std::uint32_t seconds)
{
    recordCounted(BotEvent::WarmUpTime, serverEventSize(4, seconds), seconds);
}

void Bot::onPlayerInformations(std::uint32_t playerId, std::uint32_t rank, const Network::Movement& movement,
                               const Network::MovementFactor& factors)
{
    {
        // The ping is not handed over: on loopback it is a one-byte number.
        ProtoPacket::PlayerInformations info;
        info.set_id(playerId);
        info.set_rank(rank);
        info.set_ping(0);
        fill(*info.mutable_position(), movement.coord, movement.orientation);
        info.mutable_speed()->set_x(movement.speed.x);
        info.mutable_speed()->set_y(movement.speed.y);
        info.mutable_speed()->set_z(movement.speed.z);
        info.set_turn_factor(factors.turn);
        info.set_thrust_factor(factors.thrust);
        info.set_brake_factor(factors.brake);
        countBytes(info.ByteSizeLong(), true);
    }
    if (race)
    {
        race->getPlayerManager()->applyToPlayer(static_cast<int>(playerId), [&](IPlayer& player) {
            // Starts from the current movement so that fields not set here, such as the yaw rate,
            // keep their values.
            Movement pose = player.getMovement();
            pose.position = movement.coord;
            pose.orientation = movement.orientation;
            pose.velocity = movement.speed;
            player.setMovement(pose);
        });
    }
    {
        // Counted before the event is recorded, so a waiter on this kind finds the count already
        // raised.
        std::lock_guard<std::mutex> lock(mutex);
        ++positions[playerId];
    }
    if (options.recordPositions)
    {
        BotEvent e(BotEvent::PlayerInformations);
        e.a = playerId;
        e.b = rank;
        for (int axis = 0; axis < 3; ++axis)
            e.position[axis] = movement.coord[axis];
        record(std::move(e));
    }
    else
        changed.notify_all();
}

void Bot::onBonusCreated(std::uint32_t bonusId, std::uint32_t effect, const Network::Position& position,
                         std::uint32_t chunkId)
{
    ProtoPacket::BonusCreated created;
    created.set_id(bonusId);
    created.set_effect(effect);
    fill(*created.mutable_position(), position.coord, position.orientation);
    created.set_chunk_id(chunkId);
    recordCounted(BotEvent::BonusCreated, created.ByteSizeLong(), bonusId, effect);
}

void Bot::onBonusRemoved(std::uint32_t) {}

void Bot::onBonusTaken(std::uint32_t bonusId, std::uint32_t playerId)
{
    // Outside Autopilot mode a pickup is only recorded, and using it takes a call to useBonus().
    recordCounted(BotEvent::BonusTaken, pairSize(bonusId, playerId), bonusId, playerId);
    // Use what the bot picked up, like a player would.
    if (id && playerId == *id && static_cast<BotOptions::Driving>(driving.load()) == BotOptions::Driving::Autopilot)
        client->useBonus();
}

void Bot::onBonusUsed(std::uint32_t bonusId, std::uint32_t playerId)
{
    recordCounted(BotEvent::BonusUsed, pairSize(bonusId, playerId), bonusId, playerId);
}

void Bot::onMineSpawned(std::uint32_t mineId, const Network::Position& position, std::uint32_t chunkId)
{
    ProtoPacket::MineSpawned spawned;
    spawned.set_id(mineId);
    fill(*spawned.mutable_position(), position.coord, position.orientation);
    spawned.set_chunk_id(chunkId);
    recordCounted(BotEvent::MineSpawned, spawned.ByteSizeLong(), mineId);
}

void Bot::onMineCollision(std::uint32_t mineId, std::uint32_t playerId)
{
    recordCounted(BotEvent::MineCollision, pairSize(mineId, playerId), mineId, playerId);
}

void Bot::onPlayerFallen(std::uint32_t playerId)
{
    ProtoPacket::PlayerFallen fallen;
    fallen.set_player_id(playerId);
    recordCounted(BotEvent::PlayerFallen, fallen.ByteSizeLong(), playerId);
}

} // namespace KorvaneBot
