#pragma once

#include <gtest/gtest.h>

namespace Ogre
{
class ControllerManager;
class DefaultHardwareBufferManager;
class LogManager;
class Root;
class SceneManager;
}

// The engine without a render system, as the scene objects need it: root,
// controllers, in-memory hardware buffers, materials and particle systems
// initialised by hand, the particle plugin, the scene manager
// "GameSceneManager", the models and the particle templates. Nodes,
// animations, manual meshes, entities and particle systems all work; no
// camera or texture does, and no material script with shaders is parsed
// (the scene's materials are plain stand-ins).
class HeadlessEngine : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    static Ogre::SceneManager* scene();

private:
    Ogre::LogManager* logManager = nullptr;
    Ogre::Root* root = nullptr;
    Ogre::ControllerManager* controllers = nullptr;
    Ogre::DefaultHardwareBufferManager* buffers = nullptr;
};
