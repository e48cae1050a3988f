#pragma once

#include <map>
#include <string>

class AAnimation;

// Process-wide registry of the animation kinds: one prototype per kind
// name, cloned for every animation a scene object asks for. Filled by the
// race controller's constructor and emptied by its destructor. Main
// thread only; no lock.
class AnimationFactory
{
public:
    static void registerAll();
    static void releaseAll();
    // A new instance owned by the caller; std::invalid_argument for a kind
    // that is not registered.
    static AAnimation* createAnimation(const std::string& kind, unsigned id);

private:
    static std::map<std::string, AAnimation*> prototypes;
};
