// The race controller's answers to the simulation's events.
#include "Countdown.h"
#include "Game.h"
#include "GlmOgre.h"
#include "GraphicBonus.h"
#include "GraphicMine.h"
#include "IBonus.h"
#include "IPlayer.h"
#include "Mine.h"
#include "ObjectTypes.h"
#include "ParticleObject.h"
#include "Shell/SoundManager.h"

namespace
{
const float ExplosionLifetime = 7.0f;
}

void Game::onCountdown(int remaining)
{
    if (countdownListener != nullptr)
        countdownListener->onCountdown(remaining);
    // The listener above also gets negative values, which make no sound. A count of 3, 2, 1, 0
    // plays "CountDown" three times, then "CountDownGo".
    if (soundManager == nullptr || remaining < 0)
        return;
    soundManager->play(remaining > 0 ? "CountDown" : "CountDownGo", false, true, 0.0f, 0.0f, 0.0f);
}

// The object is added without being shown; showBonuses() does that once the revealed stretch
// reaches its chunk.
void Game::onBonusCreated(const IBonus& bonus)
{
    auto* object = new GraphicBonus(logic->getBonusManager(), bonus);
    object->addAnimation("BonusLoop");
    objectManager.add(object);
}

// Nothing is erased here: the event only starts an animation on the object with that id.
void Game::onBonusRemoved(const IBonus& bonus)
{
    animate(ObjectType::Bonus, static_cast<unsigned>(bonus.getId()), "BonusRemoved");
}

void Game::onPlayerTookBonus(const IPlayer& player, const IBonus& bonus)
{
    animate(ObjectType::Bonus, static_cast<unsigned>(bonus.getId()), "BonusTaken");
    animate(ObjectType::Player, static_cast<unsigned>(player.getId()), "PlayerTakesBonus");
    playSound("BonusTaken", false, player.getMovement());
}

void Game::onPlayerUsedBonus(const IPlayer& player, const IBonus& bonus)
{
    animate(ObjectType::Player, static_cast<unsigned>(player.getId()), "PlayerUsesBonus");
    playSound("BonusUsed", false, player.getMovement());
    // Each use by a local player extends the revealed stretch by one chunk for the rest of the
    // race: with the leader on chunk 5, first up to 7, then up to 8. The value is shared by all
    // local players; a remote player's use does not change it.
    if (getLocalIndex(static_cast<unsigned>(player.getId())) != static_cast<unsigned>(-1) &&
        bonus.getType() == BonusType::SeeFarther)
        ++chunksAhead;
}

void Game::onMineSpawned(const Mine& mine)
{
    auto* object = new GraphicMine(logic->getMineManager(), mine);
    object->addAnimation("MineCreated");
    objectManager.add(object);
}

void Game::onMineCollision(const IPlayer& player, const Mine& mine)
{
    animate(ObjectType::Mine, mine.getId(), "MineCollision");
    playSound("Collision", false, player.getMovement());
}

void Game::onMineRemoved(const Mine& mine)
{
    animate(ObjectType::Mine, mine.getId(), "MineRemoved");
}

void Game::onPlayerDied(const IPlayer& player)
{
    animate(ObjectType::Player, static_cast<unsigned>(player.getId()), "PlayerDies");
    playSound("PlayerDie", false, player.getMovement());
}

void Game::onChunkRemoved(unsigned chunkId)
{
    animate(ObjectType::TrackChunk, chunkId, "ChunkRemoved");
}

// Sound and explosion use the pose before the fall, since the player's own movement may have
// changed by now. The record waits for takeFallenState(), and a second fall before that overwrites
// it. A remote player's fall leaves no record.
void Game::onPlayerFell(const IPlayer& player, const Movement& before)
{
    const unsigned local = getLocalIndex(static_cast<unsigned>(player.getId()));
    if (local != static_cast<unsigned>(-1))
    {
        fallenStates[local].fallen = true;
        fallenStates[local].movement = before;
    }
    playSound("PlayerDie", false, before);
    objectManager.add(
        new ParticleObject(toOgre(before.position), toOgre(before.orientation), "Explosion", ExplosionLifetime));
}

// Has no effect in scene or sound; hasPlayerFinished() asks the logic instead.
void Game::onPlayerFinished(const IPlayer&)
{
}

void Game::onPlayersCollided(const IPlayer&, const IPlayer&)
{
}

// Meets the second condition of isReady(). Nothing resets it, so a Game object serves a single
// race.
void Game::onGameStarted()
{
    started = true;
}
