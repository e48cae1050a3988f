#pragma once

class ARandomNumberGenerator;
class IBonus;
class IGameLogic;

// Creates bonuses of a given or a random kind; the caller owns the result.
class BonusFactory
{
public:
    using Creator = IBonus* (*)(IGameLogic* logic);

    // One draw: an entry of the reduced table (Boost, See Farther) or of the
    // full one (Boost, Shield, Mine, See Farther), each equally likely.
    static IBonus* createRandom(ARandomNumberGenerator& random, bool reduced, IGameLogic* logic);
    // The kind of that type code (0-3); null for any other type.
    static IBonus* create(int type, IGameLogic* logic);
};
