#pragma once

#include <OgreFrameListener.h>

namespace Ogre
{
class Root;
}

// The GUI clips each widget with the engine's scissor test and leaves it on
// at the last widget's rectangle; a frame's 3-D views would be cut to it.
// At the start of every frame of the engine this turns the test off again.
class ScissorReset : public Ogre::FrameListener
{
public:
    explicit ScissorReset(Ogre::Root* root);
    ~ScissorReset() override;

    ScissorReset(const ScissorReset&) = delete;
    ScissorReset& operator=(const ScissorReset&) = delete;

    bool frameStarted(const Ogre::FrameEvent& event) override;

private:
    Ogre::Root* root;
};
