/*
 * Marks a bonus as taken and lets its kind act on the player who used it: use() stores the user,
 * then calls apply(), which each kind overrides. Boost and Shield give the user a timed effect,
 * Mine goes through the logic's mine manager, and See Farther changes nothing here.
 */
#include "Bonus.h"

#include <atomic>

#include "Effect.h"
#include "IGameLogic.h"
#include "IMineManager.h"
#include "IPlayer.h"

namespace
{
// Class-wide and never reset while the program runs.
std::atomic<int> nextBonusId{0};

constexpr float BOOST_SECONDS = 7.0f;
constexpr float SHIELD_SECONDS = 10.0f;
}

Bonus::Bonus(const std::string& name, IGameLogic* logic)
    : _name(name),
      _movement(glm::vec3(0.0f), glm::vec3(0.0f), 0.0f),
      _id(nextBonusId.fetch_add(1)),
      _logic(logic)
{
}

void Bonus::use(IPlayer& player)
{
    _taken = true;
    // A bonus without a kind still counts as taken, but gets no user and no apply().
    if (_type == NO_TYPE)
        return;
    // The kinds reach the player through _user, so it is set before apply().
    _user = &player;
    apply();
}

BonusBoost::BonusBoost(IGameLogic* logic) : Bonus("Boost", logic)
{
    _type = BonusType::Boost;
    _secondCode = 1;
}

void BonusBoost::apply()
{
    _user->addEffect(new Effect(EffectType::Boost, BOOST_SECONDS));
}

BonusShield::BonusShield(IGameLogic* logic) : Bonus("Shield", logic)
{
    _type = BonusType::Shield;
    _secondCode = 0;
}

void BonusShield::apply()
{
    _user->addEffect(new Effect(EffectType::Shield, SHIELD_SECONDS));
}

BonusMine::BonusMine(IGameLogic* logic) : Bonus("Mine", logic)
{
    _type = BonusType::Mine;
    _secondCode = 0;
}

void BonusMine::apply()
{
    // The mirror gets the server's mine as its own message.
    if (_logic != nullptr && _logic->isAuthoritative())
        _logic->getMineManager()->dropMine(_user->getMovement());
}

BonusSeeFarther::BonusSeeFarther(IGameLogic* logic) : Bonus("See Farther", logic)
{
    _type = BonusType::SeeFarther;
    _secondCode = 2;
}

void BonusSeeFarther::apply()
{
}
