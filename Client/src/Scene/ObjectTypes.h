#pragma once

#include <string>

// Kind names of the scene objects: one constant per kind, shared by the
// class that carries it and the code that looks objects up by it.
namespace ObjectType
{
extern const std::string TrackChunk;
extern const std::string TrackLimits;
extern const std::string Player;
extern const std::string Bonus;
extern const std::string Mine;
extern const std::string AsteroidParent;
extern const std::string Asteroid;
extern const std::string Particle;
extern const std::string Billboard;
}

// Every scene object lives in this scene manager, created by the shell.
extern const char* const GameSceneManagerName;
