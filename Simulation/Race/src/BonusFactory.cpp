/*
 * Turns a type code or a random draw into a new bonus through tables of creator functions.
 */
#include "BonusFactory.h"

#include <array>

#include "ARandomNumberGenerator.h"
#include "Bonus.h"

namespace
{
// Gives every kind's constructor the same function signature, so that plain pointers to them fit
// in one table.
template<typename Kind>
IBonus* make(IGameLogic* logic)
{
    return new Kind(logic);
}

// Indexed by type code.
const std::array<BonusFactory::Creator, 4> fullTable = {
    &make<BonusBoost>, &make<BonusShield>, &make<BonusMine>, &make<BonusSeeFarther>};
// A local race with a single player sees only these.
const std::array<BonusFactory::Creator, 2> reducedTable = {&make<BonusBoost>, &make<BonusSeeFarther>};
}

IBonus* BonusFactory::createRandom(ARandomNumberGenerator& random, bool reduced, IGameLogic* logic)
{
    // The upper bound is exclusive: size 2 draws 0 or 1. Index 1 is See Farther here but Shield in
    // the full table.
    if (reduced)
        return reducedTable[random.randInt(0, static_cast<int>(reducedTable.size()))](logic);
    return fullTable[random.randInt(0, static_cast<int>(fullTable.size()))](logic);
}

IBonus* BonusFactory::create(int type, IGameLogic* logic)
{
    if (type < 0 || type >= static_cast<int>(fullTable.size()))
        return nullptr;
    return fullTable[type](logic);
}
