/*
 * Runs one local player's view of the race, frame by frame. update() asks the game whether the
 * player is dead, finished or racing, and moves the chase camera to match; a racing player also
 * has the device read and the spot lights moved. The speed then goes to the HUD, whose returned
 * factor is kept in speedFactor until notifyMaterialRender passes it to the blur shaders while the
 * frame is drawn. attach() and detach() bracket the life of the engine viewport, so detach() has
 * to run before that viewport is removed.
 */
#include "GameViewport.h"

#include <algorithm>
#include <cmath>

#include <Ogre.h>

#include "Debug/DebugDrawer.h"
#include "IGameLogic.h"
#include "LightSlots.h"
#include "Scene/Game.h"
#include "Scene/GlmOgre.h"
#include "Scene/VisibilityMasks.h"
#include "Shell/Application.h"
#include "Shell/Config.h"
#include "Shell/ControllerAssignment.h"
#include "Shell/IGamepad.h"
#include "Shell/SFMLKeyboard.h"
#include "Shell/SoundManager.h"
#include "Track.h"
#include "TrackChunk.h"
#include "Utils.h"

namespace
{
const char* const radialBlurName = "RadialBlur";
const char* const motionBlurName = "MotionBlur";
const int boostEffect = 1;

// Keys of the debug free camera, read whatever the player's device.
struct FreeCameraKey
{
    Keyboard::Key key;
    bool turn;
    glm::vec3 vector;  // a move, or the axis of a turn
};
// The vectors are in the free camera's own axes, since moveFreeCamera applies them through its
// orientation. Moves are 2.5 units per frame, not scaled by the frame time.
const FreeCameraKey freeCameraKeys[] = {
    {Keyboard::Y, false, {2.5f, 0.0f, 0.0f}},  {Keyboard::H, false, {-2.5f, 0.0f, 0.0f}},
    {Keyboard::G, false, {0.0f, 0.0f, -2.5f}}, {Keyboard::J, false, {0.0f, 0.0f, 2.5f}},
    {Keyboard::T, false, {0.0f, 2.5f, 0.0f}},  {Keyboard::U, false, {0.0f, -2.5f, 0.0f}},
    {Keyboard::W, true, {0.0f, 0.0f, 1.0f}},   {Keyboard::S, true, {0.0f, 0.0f, -1.0f}},
    {Keyboard::A, true, {0.0f, 1.0f, 0.0f}},   {Keyboard::D, true, {0.0f, -1.0f, 0.0f}},
    {Keyboard::Q, true, {1.0f, 0.0f, 0.0f}},   {Keyboard::E, true, {-1.0f, 0.0f, 0.0f}},
};
const float freeCameraTurn = 0.05f;  // radians per frame

// True on the press, false while held and on release.
bool risingEdge(bool now, bool& before)
{
    const bool rose = now && !before;
    before = now;
    return rose;
}
}  // namespace

std::string GameViewport::bindingSuffix(int deviceIndex)
{
    return deviceIndex == 0 ? std::string() : std::to_string(deviceIndex + 1);
}

GameViewport::GameViewport(Application* application, CEGUI::Window* hudContainer, unsigned index, int deviceIndex,
                           Game* game, bool online, Ogre::Camera* camera, Ogre::Viewport* viewport, float left,
                           float top, float width, float height)
    : application(application), index(index), camera(camera), game(game), gameLogic(game->getGameLogic()),
      online(online), suffix(bindingSuffix(deviceIndex)), playerId(game->getPlayerId(index)), hud(hudContainer),
      left(left), top(top), width(width), height(height)
{
    game->setSoundManager(application->soundManager);
    Config::loadKeyBindings(keyBindings);
    // Split views pass null for both here, which leaves the effects and chase camera unbound until
    // a later attach.
    attach(camera, viewport);

    Ogre::SceneManager* scene = application->root->getSceneManager("GameSceneManager");
    for (int n = 1; n <= LightCount; ++n)
    {
        // Ogre refuses two lights of one name in a scene, so the name carries the player's index
        // as well: Light_0_1 to Light_0_5 for the first player. The scene owns the lights; this
        // class just keeps pointers.
        Ogre::Light* light = scene->createLight("Light_" + std::to_string(index) + "_" + std::to_string(n));
        light->setType(Ogre::Light::LT_SPOTLIGHT);
        light->setDiffuseColour(0.9f, 0.9f, 0.7f);
        light->setSpecularColour(0.6f, 0.6f, 0.2f);
        light->setSpotlightRange(Ogre::Degree(160.0f), Ogre::Degree(160.0f), 1.0f);
        light->setShadowNearClipDistance(1.0f);
        light->setShadowFarClipDistance(3000.0f);
        // Only this player's view is lit by its lights.
        light->setVisibilityFlags(playerVisibilityMask(index + 1));
        light->setCastShadows(false);
        scene->getRootSceneNode()->createChildSceneNode()->attachObject(light);
        // The light must already hang on its node, because placeLight moves the parent node. The
        // five start in slots 1 to 5, and the stored number records the slot each one occupies.
        placeLight(light, static_cast<unsigned>(n));
        lights.emplace_back(static_cast<unsigned>(n), light);
    }
}

GameViewport::~GameViewport()
{
    detach();
}

// The listeners come off while the compositor instances still exist, then the pointers are
// dropped. A second call finds them null and skips them, so the destructor may follow an earlier
// detach.
void GameViewport::detach()
{
    if (radialBlur != nullptr)
        radialBlur->removeListener(this);
    if (motionBlur != nullptr)
        motionBlur->removeListener(this);
    radialBlur = motionBlur = nullptr;
    chaseCamera.detach();
    viewport = nullptr;
}

// Does not take the listener off earlier instances, so a bound view needs detach() first. A null
// viewport is allowed and binds no effects.
void GameViewport::attach(Ogre::Camera* newCamera, Ogre::Viewport* newViewport)
{
    camera = newCamera;
    viewport = newViewport;
    if (camera != nullptr && viewport != nullptr)
        chaseCamera.attach(camera, viewport);
    if (viewport == nullptr)
        return;
    // A rebuilt viewport brings fresh instances: the old ones went with the old viewport.
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    radialBlur = compositors.addCompositor(viewport, radialBlurName);
    motionBlur = compositors.addCompositor(viewport, motionBlurName);
    if (radialBlur != nullptr)
    {
        radialBlur->addListener(this);
        // New instances start disabled. Radial blur is switched on for good and varies by
        // strength, while motion blur waits for updateRacing to enable it during a boost.
        radialBlur->setEnabled(true);
    }
    if (motionBlur != nullptr)
        motionBlur->addListener(this);
}

bool GameViewport::update(float dt)
{
    const bool finished = game->hasPlayerFinished(index);
    const bool dead = game->isPlayerDead(index);
    const bool wrongWay = game->isPlayerWrongWay(index);
    const Movement movement = game->getPlayerMovement(index);
    const IGameLogic::Ranking ranking = game->getRanking();
    // Death is tested before finishing, so a player for whom both hold gets the game-over display.
    ended = finished || dead;
    if (dead)
    {
        chaseCamera.onDead();
        chaseCamera.update(dt, movement);
        hud.showGameOver();
    }
    else if (finished)
    {
        chaseCamera.onFinished();
        chaseCamera.update(dt, movement);
        hud.showFinished();
        // This branch runs every frame after the finish, so the flag limits the sound to one play.
        // updateRacing clears it, ready for the next finish.
        if (!finishSoundPlayed)
        {
            application->soundManager->play("Finish", false, true, 0.0f, 0.0f, 0.0f);
            finishSoundPlayed = true;
        }
    }
    else
    {
        updateRacing(dt, movement, wrongWay);
    }
    // The cast drops the fraction, so 123.9 shows as 123. The factor is capped at 1 because the
    // shader strengths are computed from it.
    const unsigned speed = static_cast<unsigned>(glm::length(movement.velocity));
    speedFactor = std::min(1.0f, hud.update(speed, game->getPlayerBonusName(index), playerId, ranking));
    if (DebugDrawer::isEnabled())
        drawDebug(movement);
    hud.updateDebug(true, online, application->root->getRenderTarget("Korvane")->getStatistics().lastFPS,
                    static_cast<unsigned>(gameLogic->getSeed()), chaseCamera.getPosition(), movement.position,
                    movement.orientation, controls);
    return true;
}

void GameViewport::updateRacing(float dt, const Movement& movement, bool wrongWay)
{
    if (game->takeFallenState(index).fallen)
    {
        hud.onFallen();
        chaseCamera.onFallen();
    }
    if (motionBlur != nullptr)
        motionBlur->setEnabled(game->playerHasEffect(index, boostEffect));
    hud.setWrongWay(wrongWay);
    // Played every frame: it starts again as soon as it has ended.
    if (wrongWay)
        application->soundManager->play("WrongWay", false, true, 0.0f, 0.0f, 0.0f);
    // Input is read before the camera moves, so a new camera mode, a look back or a free camera
    // toggle shows in the same frame.
    handleInput();
    chaseCamera.update(dt, freeCamera ? freeCameraPose : movement);
    updateLights(dt, movement.position);
    finishSoundPlayed = false;
}

void GameViewport::reloadKeyBindings()
{
    Config::loadKeyBindings(keyBindings);
}

// Adds the device's suffix to the action, so with suffix "2" the action "Throttle" looks up
// "Throttle2". An action that is unbound, or bound to something that is not a key, counts as not
// held; the check also has to precede the cast to Keyboard::Key.
bool GameViewport::held(const std::string& action)
{
    auto binding = keyBindings.find(action + suffix);
    if (binding == keyBindings.end() || !Keyboard::isKey(binding->second) || binding->second == Keyboard::Unknown)
        return false;
    return application->keyboard->isKeyPressed(static_cast<Keyboard::Key>(binding->second));
}

void GameViewport::readKeyboard(float& throttle, float& brake, float& turn)
{
    throttle = held("Throttle") ? 1.0f : 0.0f;
    brake = held("Brake") ? 1.0f : 0.0f;
    // Left and right add up, so holding both gives -1 + 1 = 0 and the ship goes straight.
    if (held("TurnLeft"))
        turn -= 1.0f;
    if (held("TurnRight"))
        turn += 1.0f;
    // Bonus and camera change act once per press; without the edge test a held key would fire them
    // every frame.
    if (risingEdge(held("UseBonus"), useBonusKeyDown))
        game->useBonus(index);
    if (risingEdge(held("ChangeCamera"), changeCameraKeyDown))
        chaseCamera.nextMode();
    lookingBack = held("LookBack");
}

// Turns the player's device into one set of controls and hands it to the game. The values start at
// zero, so a player whose pad is disconnected sends no throttle, brake or turn.
void GameViewport::handleInput()
{
    float throttle = 0.0f, brake = 0.0f, turn = 0.0f;
    ControllerAssignment* assignment = application->controllerAssignment;
    // Codes 0 and 1 are the keyboard halves; a keyboard player has no pad,
    // so the two readings never mix.
    if (assignment->getDeviceCode(static_cast<int>(index)) < 2)
        readKeyboard(throttle, brake, turn);
    IGamepad* pad = assignment->getGamepad(static_cast<int>(index));
    if (pad != nullptr && pad->isConnected())
    {
        if (pad->isUseBonusTriggered())
            game->useBonus(index);
        if (pad->isChangeCameraTriggered())
            chaseCamera.nextMode();
        lookingBack = pad->isLookingBack();
        throttle = pad->getThrottle();
        brake = pad->getBrake();
        turn = pad->getSteering();
    }
    chaseCamera.setLookingBack(lookingBack);
    controls.set(throttle, brake, turn, 0.0f);
    // The game takes turn first, while controls.set above takes it third; all are floats, so a
    // mix-up would compile.
    game->updatePlayerMovement(index, turn, throttle, brake, 0.0f);
    moveFreeCamera();
}

void GameViewport::moveFreeCamera()
{
    Keyboard* keyboard = application->keyboard;
    // Each view keeps its own edge state for L, so one press toggles the free camera in every view
    // whose player is still racing. The pose is kept when it is switched off, and the ship goes on
    // receiving its controls meanwhile.
    if (risingEdge(keyboard->isKeyPressed(Keyboard::L), freeCameraKeyDown))
        freeCamera = !freeCamera;
    if (!freeCamera)
        return;
    for (const FreeCameraKey& entry : freeCameraKeys)
    {
        if (!keyboard->isKeyPressed(entry.key))
            continue;
        // Multiplying on the right turns the camera about its own axes rather than the world's, so
        // a turn depends on where it already points. Moves follow the same orientation.
        if (entry.turn)
            freeCameraPose.orientation = freeCameraPose.orientation * glm::angleAxis(freeCameraTurn, entry.vector);
        else
            freeCameraPose.position += freeCameraPose.orientation * entry.vector;
    }
}

// Turns a slot into a chunk and a position t along it, then hangs the light over that point.
// Without a track or that chunk the light stays where it was.
void GameViewport::placeLight(Ogre::Light* light, unsigned slot)
{
    const Track* track = gameLogic->getTrack();
    const LightSlots::Place place = LightSlots::placeOf(slot);
    const TrackChunk* chunk = track != nullptr ? track->getChunkConst(static_cast<int>(place.chunk)) : nullptr;
    if (chunk == nullptr)
        return;
    const TrackProjection frame = chunk->transformAt(place.t);
    // 25 units above the track, shining down onto it.
    const glm::vec3 position = frame.position + frame.orientation * glm::vec3(0.0f, 25.0f, 0.0f);
    const glm::vec3 direction = frame.orientation * glm::vec3(0.0f, -1.0f, 0.0f);
    Ogre::SceneNode* node = light->getParentSceneNode();
    node->setPosition(toOgre(position));
    node->setDirection(toOgre(direction), Ogre::Node::TS_WORLD);
}

// Keeps the lights around the ship as it advances, moving just those that LightSlots::follow
// picks. Between runs at least LightPeriod passes: at 0.016 s per frame the thirteenth frame
// brings the timer to 0.208 and triggers one.
void GameViewport::updateLights(float dt, const glm::vec3& shipPosition)
{
    lightTimer += dt;
    if (lightTimer < LightPeriod)
        return;
    lightTimer = 0.0f;
    Track* track = gameLogic->getTrack();
    // An empty track has no front or back chunk to take the slot limits from.
    if (track == nullptr || track->isEmpty())
        return;
    TrackChunk* chunk = track->findChunk(shipPosition);
    const unsigned chunkId = static_cast<unsigned>(chunk->getId());
    const unsigned current = LightSlots::slotAt(chunkId, chunk->project(shipPosition).t);
    const unsigned newest = LightSlots::lastSlot(static_cast<unsigned>(track->chunks().front()->getId()));
    const unsigned oldest = LightSlots::firstSlot(static_cast<unsigned>(track->chunks().back()->getId()));

    // slots has the same order as lights, so an index returned by follow is valid in both, and the
    // loop at the end can copy the numbers back by position.
    std::vector<unsigned> slots;
    for (const auto& light : lights)
        slots.push_back(light.first);
    for (size_t moved : LightSlots::follow(slots, current, oldest, newest))
        placeLight(lights[moved].second, slots[moved]);
    for (size_t i = 0; i < lights.size(); ++i)
    {
        lights[i].first = slots[i];
        // Only the light over the ship casts shadows.
        lights[i].second->setCastShadows(slots[i] == current);
    }
}

void GameViewport::drawDebug(const Movement& movement)
{
    DebugDrawer& drawer = DebugDrawer::getSingleton();
    const Ogre::Vector3 p = toOgre(movement.position);
    // Entries 4 and 0 are drawn as offsets from the ship; entries 1, 2 and 3 are used as world
    // points, with 1 the shared start of two lines. The lines from the origin are the world axes:
    // x blue, y green, z red.
    const auto& aux = movement.extraVectors;
    drawer.drawLine(p, p + toOgre(aux[4]), Ogre::ColourValue::Red);
    drawer.drawLine(p, p + toOgre(aux[0]), Ogre::ColourValue::Green);
    drawer.drawLine(toOgre(aux[1]), toOgre(aux[2]), Ogre::ColourValue::White);
    drawer.drawLine(toOgre(aux[1]), toOgre(aux[3]), Ogre::ColourValue::White);
    drawer.drawLine(Ogre::Vector3::ZERO, Ogre::Vector3(10.0f, 0.0f, 0.0f), Ogre::ColourValue::Blue);
    drawer.drawLine(Ogre::Vector3::ZERO, Ogre::Vector3(0.0f, 10.0f, 0.0f), Ogre::ColourValue::Green);
    drawer.drawLine(Ogre::Vector3::ZERO, Ogre::Vector3(0.0f, 0.0f, 10.0f), Ogre::ColourValue::Red);
    for (const auto& entry : lights)
    {
        const Ogre::Vector3 position = entry.second->getDerivedPosition();
        const Ogre::Vector3 tip = position + entry.second->getDerivedDirection() * 10.0f;
        drawer.drawSphere(position, 3.0f, debugColour, true);
        drawer.drawTetrahedron(tip, 1.0f, debugColour, true);
        drawer.drawLine(position, tip, debugColour);
    }
}

// Ogre calls this for each compositor material about to be drawn, including ones without a speed
// setting, so the name decides first. The later checks matter because setting a constant the
// shader does not have throws an exception.
void GameViewport::notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material)
{
    (void)passId;
    const std::string& name = material->getName();
    const bool combine = contains(name, "Combine", false);
    const bool radial = contains(name, "Radial_Blur", false);
    if (!combine && !radial)
        return;
    Ogre::Technique* technique = material->getTechnique(0);
    if (technique == nullptr || technique->getNumPasses() == 0 || !technique->getPass(0)->hasFragmentProgram())
        return;
    Ogre::GpuProgramParametersSharedPtr parameters = technique->getPass(0)->getFragmentProgramParameters();
    if (!parameters || !parameters->hasNamedParameters())
        return;
    const char* constant = combine ? "blur" : "sampleStrength";
    if (parameters->_findNamedConstantDefinition(constant) == nullptr)
        return;
    // Neither strength drops to zero at standstill. With speedFactor from 0 to 1, blur runs from
    // 0.1 to 0.4 and sampleStrength from 0.1 to 2.6; at 0.5 they are 0.25 and 1.35.
    parameters->setNamedConstant(constant, combine ? speedFactor * 0.3f + 0.1f : speedFactor * 2.5f + 0.1f);
}
