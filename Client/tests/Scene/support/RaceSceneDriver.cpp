/*
 * Runs a race in the game's window without the race screen. The constructor binds the window's
 * viewport to the camera and adds light and sky; a load call builds a controller and works through
 * its loading commands; frame then advances it by hand. A local race has a pilot, and a null pilot
 * makes frame steer as an online race. Loading must come before frame and chase, which use the
 * controller, while capture and saveScreenshot need only the window and the scene.
 */
#include "RaceSceneDriver.h"

#include <chrono>

#include <Ogre.h>

#include "Autopilot.h"
#include "IGameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Runtime/NetworkHandler.h"
#include "Scene/Game.h"
#include "Shell/Application.h"
#include "Shell/Window.h"
#include <SFML/Graphics/RenderWindow.hpp>
#include "Track.h"

namespace
{
const char* const CameraNodeName = "RaceSceneDriver_Camera";
const char* const LightName = "RaceSceneDriver_Light";
}  // namespace

RaceSceneDriver::RaceSceneDriver(Application& application) : application(application)
{
    Ogre::SceneManager* scene = application.root->getSceneManager("GameSceneManager");
    camera = scene->getCamera("GameCamera");
    camera->setNearClipDistance(5.0f);
    cameraNode = scene->getRootSceneNode()->createChildSceneNode(CameraNodeName);
    cameraNode->attachObject(camera);

    Ogre::RenderTarget* target = application.root->getRenderTarget("Korvane");
    // Ogre refuses a second viewport at the same Z order, so the old ones go before the new one is
    // added.
    target->removeAllViewports();
    view = target->addViewport(camera);
    view->setBackgroundColour(Ogre::ColourValue::Black);
    // Objects whose visibility flags share neither bit 1 nor bit 2 are not drawn: flag 4 gives 4 &
    // 3 = 0.
    view->setVisibilityMask(1 | 2);
    camera->setAspectRatio(static_cast<float>(view->getActualWidth()) / static_cast<float>(view->getActualHeight()));

    scene->setAmbientLight(Ogre::ColourValue(0.3f, 0.3f, 0.3f));
    light = scene->createLight(LightName);
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setDiffuseColour(0.9f, 0.9f, 0.8f);
    light->setSpecularColour(0.5f, 0.5f, 0.4f);
    Ogre::SceneNode* lightNode = scene->getRootSceneNode()->createChildSceneNode(std::string(LightName) + "_Node");
    lightNode->attachObject(light);
    lightNode->setDirection(Ogre::Vector3(0.3f, -1.0f, 0.2f).normalisedCopy(), Ogre::Node::TS_WORLD);
    scene->setSkyBox(true, "SkyBox", 5000.0f, true);
}

RaceSceneDriver::~RaceSceneDriver()
{
    // The pilot was built on the controller's game logic, so it goes first.
    pilot.reset();
    controller.reset();
    Ogre::SceneManager* scene = application.root->getSceneManager("GameSceneManager");
    scene->setSkyBox(false, "");
    application.root->getRenderTarget("Korvane")->removeAllViewports();
    scene->destroyLight(light);
    scene->destroySceneNode(std::string(LightName) + "_Node");
    // Frees "GameCamera", which is not destroyed here, so that a later driver can attach it to its
    // own node.
    cameraNode->detachAllObjects();
    scene->destroySceneNode(cameraNode);
}

double RaceSceneDriver::loadLocal(unsigned seed, const std::vector<std::string>& names, unsigned extraPlayers)
{
    // One controller at a time: the old one's destruction releases the
    // animation kinds that the new one registers.
    pilot.reset();
    controller.reset();
    // An empty name list still asks for one player, while start() receives the list as it is.
    controller = std::make_unique<Game>(nullptr, names.empty() ? 1 : names.size());
    controller->setSoundManager(application.soundManager);
    pilot = std::make_unique<Autopilot>(*controller->getGameLogic());
    return load(seed, names, extraPlayers);
}

double RaceSceneDriver::loadOnline(NetworkHandler* handler, unsigned seed)
{
    pilot.reset();
    controller.reset();
    // The pilot stays null from here on, which is how frame recognises an online race.
    controller = std::make_unique<Game>(handler, nullptr);
    controller->setSoundManager(application.soundManager);
    return load(seed, {}, 0);
}

double RaceSceneDriver::load(unsigned seed, const std::vector<std::string>& names, unsigned extraPlayers)
{
    // The measured time covers start() and the joining of extra players as well as the commands.
    const auto started = std::chrono::steady_clock::now();
    controller->start(seed, names);
    // Joined before the ships are built, as remote players are online.
    for (unsigned i = 0; i < extraPlayers; ++i)
        controller->getGameLogic()->getPlayerManager()->addPlayer("Racer " + std::to_string(i + 1));
    while (controller->processCommand())
    {
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void RaceSceneDriver::frame(float dt, bool drive)
{
    if (drive && pilot)
        pilot->drive();
    if (drive && !pilot)
    {
        // Online: steer our own ship through the controller, as a viewport does.
        IGameLogic& logic = *controller->getGameLogic();
        // Stays 0 if the callback does not run; the movement is sent all the same.
        float turn = 0.0f;
        logic.getPlayerManager()->applyToPlayer(static_cast<int>(controller->getPlayerId(0)), [&](IPlayer& player) {
            turn = Autopilot::steer(*logic.getTrack(), player, 30.0f);
        });
        controller->updatePlayerMovement(0, turn, 1.0f, 0.0f, 0.0f);
    }
    // The steering comes before the update so that it acts in this frame, and the camera after it
    // so that the picture shows the ship's new pose.
    controller->update(dt);
    if (chasing)
        chase(chased);
    application.window->render();
}

void RaceSceneDriver::chase(unsigned playerId)
{
    // Remembered before the lookup: if the player is not found, the camera stays where it is and
    // every later frame tries again.
    chasing = true;
    chased = playerId;
    Movement pose{glm::vec3(0.0f), glm::vec3(0.0f), 0.0f};
    if (!controller->getGameLogic()->getPlayerManager()->applyToPlayer(
            static_cast<int>(playerId), [&](IPlayer& player) { pose = player.getMovement(); }))
        return;
    const Ogre::Quaternion heading(pose.orientation.w, pose.orientation.x, pose.orientation.y, pose.orientation.z);
    const Ogre::Vector3 position(pose.position.x, pose.position.y, pose.position.z);
    // The offset turns with the ship. At the origin with a yaw of 90 degrees the ship faces -z,
    // and (-15, 4, 0) becomes (0, 4, 15).
    cameraNode->setPosition(position + heading * Ogre::Vector3(-15.0f, 4.0f, 0.0f));
    // The camera looks down its -z axis: a quarter turn puts it on the ship's +x.
    cameraNode->setOrientation(heading * Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_Y));
}

void RaceSceneDriver::renderUnpresented()
{
    // GL calls go to the current context, so the window's own is made current first. The caller
    // presents the picture with display() once it has read it.
    application.window->getSFMLWindow()->setActive(true);
    application.root->renderOneFrame();
}

std::vector<unsigned char> RaceSceneDriver::capture(unsigned& width, unsigned& height)
{
    // Read from the back buffer before it is presented.
    renderUnpresented();
    Ogre::RenderTarget* target = application.root->getRenderTarget("Korvane");
    width = target->getWidth();
    height = target->getHeight();
    // Widened before multiplying; rows are packed without padding, so 1280 x 720 takes 2,764,800
    // bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGB, pixels.data());
    // The same box names the region to read and the memory to fill.
    target->copyContentsToMemory(box, box);
    application.window->getSFMLWindow()->display();
    return pixels;
}

void RaceSceneDriver::saveScreenshot(const std::string& path)
{
    // Draws the scene again without updating the controller, so the race itself does not advance.
    renderUnpresented();
    application.root->getRenderTarget("Korvane")->writeContentsToFile(path);
    application.window->getSFMLWindow()->display();
}
