#pragma once

#include <map>
#include <memory>

#include <OgreCompositorInstance.h>
#include <OgreCompositorLogic.h>

// A compositor logic that gives every new instance of its compositors a
// listener of its own making, and frees it with the instance.
class ListenerFactoryLogic : public Ogre::CompositorLogic
{
public:
    ~ListenerFactoryLogic() override;

    void compositorInstanceCreated(Ogre::CompositorInstance* instance) override;
    void compositorInstanceDestroyed(Ogre::CompositorInstance* instance) override;

    // Instances alive with a listener of this logic.
    size_t instanceCount() const { return listeners.size(); }
    Ogre::CompositorInstance::Listener* listenerOf(Ogre::CompositorInstance* instance) const;

protected:
    virtual Ogre::CompositorInstance::Listener* createInstanceListener(Ogre::CompositorInstance* instance) = 0;

private:
    std::map<Ogre::CompositorInstance*, std::unique_ptr<Ogre::CompositorInstance::Listener>> listeners;
};
