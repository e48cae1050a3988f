// The race controller's operations for one local player, by local index.
#include "Game.h"
#include "IBonus.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Runtime/NetworkHandler.h"
#include "SFMLAudioListener.h"
#include "Track.h"
#include "TrackChunk.h"

namespace
{
const glm::vec3 Forward(1.0f, 0.0f, 0.0f);
}

// Searches only the entries in use: the rest of the array holds zeros, which would otherwise match
// a player id of 0.
unsigned Game::getLocalIndex(unsigned playerId) const
{
    for (std::size_t i = 0; i < localPlayerCount; ++i)
    {
        if (localPlayerIds[i] == playerId)
            return static_cast<unsigned>(i);
    }
    return static_cast<unsigned>(-1);
}

unsigned Game::getPlayerId(unsigned localIndex) const
{
    return localPlayerIds[localIndex];
}

// The index is not checked, so it must be below the local player count. When the player does not
// exist the operation does not run, so callers preset the result they want in that case.
bool Game::withPlayer(unsigned localIndex, const std::function<void(IPlayer&)>& operation) const
{
    return logic->getPlayerManager()->applyToPlayer(static_cast<int>(localPlayerIds[localIndex]), operation);
}

Movement Game::getPlayerMovement(unsigned localIndex) const
{
    Movement movement{glm::vec3(0.0f), glm::vec3(0.0f), 0.0f};
    withPlayer(localIndex, [&](IPlayer& player) { movement = player.getMovement(); });
    return movement;
}

std::string Game::getPlayerBonusName(unsigned localIndex) const
{
    std::string name;
    withPlayer(localIndex, [&](IPlayer& player) {
        if (const IBonus* bonus = player.getBonus())
            name = bonus->getName();
    });
    return name;
}

bool Game::hasPlayerFinished(unsigned localIndex) const
{
    // Before the start as well as after the end the answer is true, whoever is asked about. During
    // the race an unknown player counts as not finished.
    if (!isRunning())
        return true;
    bool finished = false;
    withPlayer(localIndex, [&](IPlayer& player) { finished = player.hasFinished(); });
    return finished;
}

bool Game::isPlayerDead(unsigned localIndex) const
{
    bool dead = false;
    withPlayer(localIndex, [&](IPlayer& player) { dead = !player.isAlive(); });
    return dead;
}

bool Game::isPlayerWrongWay(unsigned localIndex) const
{
    bool wrongWay = false;
    Track* track = logic->getTrack();
    if (track == nullptr)
        return false;
    withPlayer(localIndex, [&](IPlayer& player) {
        const Movement& movement = player.getMovement();
        const TrackChunk* chunk = track->findChunk(movement.position);
        // Away from every chunk there is no direction to compare with, so the answer stays false.
        if (chunk == nullptr)
            return;
        const TrackProjection projection = chunk->project(movement.position);
        const glm::vec3 trackHeading = projection.orientation * Forward;
        const glm::vec3 shipHeading = movement.orientation * Forward;
        // The dot product of the two unit headings is negative beyond 90 degrees. A ship turned
        // 120 degrees from the track gives -0.5 and is wrong; one exactly across it gives 0 and is
        // not.
        wrongWay = glm::dot(trackHeading, shipHeading) < 0.0f;
    });
    return wrongWay;
}

bool Game::playerHasEffect(unsigned localIndex, int effectType) const
{
    bool active = false;
    withPlayer(localIndex, [&](IPlayer& player) { active = player.hasEffect(effectType); });
    return active;
}

FallenState Game::takeFallenState(unsigned localIndex)
{
    // Copied before the reset, so a fall is reported once; until the next fall, further calls
    // return a record with fallen false.
    const FallenState state = fallenStates[localIndex];
    fallenStates[localIndex] = FallenState();
    return state;
}

void Game::updatePlayerMovement(unsigned localIndex, float turn, float thrust, float brake, float pitch)
{
    Movement movement{glm::vec3(0.0f), glm::vec3(0.0f), 0.0f};
    const bool known = withPlayer(localIndex, [&](IPlayer& player) {
        player.setControls(turn, thrust, brake, pitch);
        movement = player.getMovement();
    });
    // An unknown player leaves the listener where it was, but online the controls are still sent.
    if (known)
        placeAudioListener(movement.position, movement.orientation * Forward);
    if (network != nullptr)
        network->getClient().sendMovement(turn, thrust, brake, pitch);
}

void Game::useBonus(unsigned localIndex)
{
    // Online only the server is asked and the mirrored player is left untouched, unlike the
    // controls above, which go to both.
    if (network != nullptr)
    {
        network->getClient().useBonus();
        return;
    }
    withPlayer(localIndex, [](IPlayer& player) { player.requestBonusUse(); });
}
