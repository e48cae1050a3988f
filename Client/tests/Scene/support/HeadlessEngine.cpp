/*
 * Builds by hand the engine singletons that Root normally sets up together with a render system,
 * then loads the models and particle scripts. Each manager must exist before the step that uses
 * it, so the order in SetUp matters, and TearDown starts with the root.
 */
#include "HeadlessEngine.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include "Scene/ObjectTypes.h"
#include "Utils.h"

void HeadlessEngine::SetUp()
{
    logManager = new Ogre::LogManager();
    logManager->createLog("headless", true, false, true);
    root = new Ogre::Root("", "", "");
    root->loadPlugin(std::string(KORVANE_OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
    controllers = new Ogre::ControllerManager();
    buffers = new Ogre::DefaultHardwareBufferManager();
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, GameSceneManagerName);

    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(executableDirPath("resources/models"), "FileSystem", "Models");
    groups.addResourceLocation(executableDirPath("resources/scripts/particles"), "FileSystem", "Scripts");
    // Parses the particle scripts, so the plugin that registers their emitter and affector types
    // must be loaded by now.
    groups.initialiseAllResourceGroups();

    // The scripts' materials need the render system to be read: stand-ins
    // of the same names (the name tag's with its texture unit).
    for (const char* name : {"TrackMaterial", "TrackLimitsMaterial", "HUDPlayerName", "TVStatic", "debug_draw"})
        Ogre::MaterialManager::getSingleton().create(name, "Scripts")->getTechnique(0)->getPass(0)->createTextureUnitState();
}

void HeadlessEngine::TearDown()
{
    // The root goes first: the scene and resources it destroys still give back buffers and write
    // to the log.
    delete root;
    delete buffers;
    delete controllers;
    delete logManager;
}

Ogre::SceneManager* HeadlessEngine::scene()
{
    return Ogre::Root::getSingleton().getSceneManager(GameSceneManagerName);
}
