/*
 * Defines the kind names that scene objects are looked up by.
 */
#include "ObjectTypes.h"

namespace ObjectType
{
const std::string TrackChunk = "TrackChunk";
const std::string TrackLimits = "TrackLimits";
const std::string Player = "Player";
const std::string Bonus = "Bonus";
const std::string Mine = "Mine";
const std::string AsteroidParent = "AsteroidParent";
// Lower case, unlike its neighbours; kinds are compared exactly, so "Asteroid" would not match.
const std::string Asteroid = "asteroid";
const std::string Particle = "Particle";
const std::string Billboard = "Billboard";
}

const char* const GameSceneManagerName = "GameSceneManager";
