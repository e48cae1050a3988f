/*
 * Keeps one prototype per kind name and answers each request with a clone, so registerAll() must
 * run before the first createAnimation(). The map owns the prototypes, and releasing them leaves
 * the clones already handed out untouched.
 */
#include "AnimationFactory.h"

#include <stdexcept>

#include "AAnimation.h"
#include "AnimationKinds.h"

std::map<std::string, AAnimation*> AnimationFactory::prototypes;

void AnimationFactory::registerAll()
{
    // A second registration replaces the prototypes instead of leaking them.
    releaseAll();
    for (AAnimation* prototype : createAnimationPrototypes())
        prototypes[prototype->getType()] = prototype;
}

void AnimationFactory::releaseAll()
{
    for (auto& entry : prototypes)
        delete entry.second;
    prototypes.clear();
}

AAnimation* AnimationFactory::createAnimation(const std::string& kind, unsigned id)
{
    auto found = prototypes.find(kind);
    if (found == prototypes.end())
        throw std::invalid_argument("AnimationFactory::createAnimation: unknown animation for type '" + kind + "'");
    return found->second->clone(id);
}
