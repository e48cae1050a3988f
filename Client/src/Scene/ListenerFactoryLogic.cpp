#include "ListenerFactoryLogic.h"

ListenerFactoryLogic::~ListenerFactoryLogic() = default;

void ListenerFactoryLogic::compositorInstanceCreated(Ogre::CompositorInstance* instance)
{
    Ogre::CompositorInstance::Listener* listener = createInstanceListener(instance);
    instance->addListener(listener);
    listeners[instance].reset(listener);
}

void ListenerFactoryLogic::compositorInstanceDestroyed(Ogre::CompositorInstance* instance)
{
    auto it = listeners.find(instance);
    if (it == listeners.end())
        return;
    // The instance still tells its listeners that its resources are
    // released, after this call: it must not reach a deleted one.
    instance->removeListener(it->second.get());
    listeners.erase(it);
}

Ogre::CompositorInstance::Listener* ListenerFactoryLogic::listenerOf(Ogre::CompositorInstance* instance) const
{
    auto it = listeners.find(instance);
    return it == listeners.end() ? nullptr : it->second.get();
}
