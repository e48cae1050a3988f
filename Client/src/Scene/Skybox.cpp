/*
 * Plans a sky as a queue of painting steps and runs one per step() call, from locking the faces to
 * unlocking them after the last. Planning and painting draw from the same seeded generator, so
 * adding, removing or reordering a draw changes everything painted after it. The dynamic flag
 * decides which material applyTo() shows.
 */
#include "Skybox.h"

#include "ISkyTarget.h"
#include "Logger/Logger.h"
#include "OgreSkyTarget.h"
#include "SkyPainter.h"
#include "WELL512Random.h"

Skybox::Skybox() : Skybox(std::make_unique<OgreSkyTarget>())
{
}

Skybox::Skybox(std::unique_ptr<ISkyTarget> target, unsigned workers)
    : random(std::make_unique<WELL512Random>()), target(std::move(target)), pool(workers)
{
}

Skybox::~Skybox()
{
    finish();
}

std::string Skybox::getMaterialName() const
{
    return dynamic ? OgreSkyTarget::DYNAMIC_MATERIAL : OgreSkyTarget::STATIC_MATERIAL;
}

int Skybox::prepareSteps(unsigned seed, int level)
{
    // A restart may come while the last sky is still being painted: its
    // buffers must be unlocked before the new Prepare locks them again.
    finish();
    dynamic = true;
    random->seed(static_cast<int>(seed));

    // Prepare must come first: it locks the faces and blackens them, and the other steps paint
    // into those buffers.
    steps.push_back(Step::Prepare);
    steps.push_back(Step::Stars);
    steps.push_back(Step::BrightStar);
    // One bright star is certain and each further one has a 95 % chance, so a sky averages 20.
    while (random->randFloat() < 0.95f)
        steps.push_back(Step::BrightStar);
    if (level != 0)
    {
        steps.push_back(Step::Nebula);
        if (level == 2)
            while (random->randFloat() < 0.5f)
                steps.push_back(Step::Nebula);
    }
    steps.push_back(Step::Halo);
    while (random->randFloat() < 0.25f)
        steps.push_back(Step::Halo);
    return static_cast<int>(steps.size());
}

void Skybox::setStatic()
{
    finish();
    dynamic = false;
}

bool Skybox::step()
{
    if (steps.empty())
        return false;
    const Step kind = steps.front();
    steps.pop_front();
    runStep(kind);
    // Also reached when Prepare fails, since abandon() empties the queue; unlockFaces() is then
    // called although locking did not succeed.
    if (steps.empty())
        target->unlockFaces();
    return !steps.empty();
}

void Skybox::runStep(Step kind)
{
    switch (kind)
    {
    case Step::Prepare:
        if (!prepareFaces())
            abandon();
        break;
    case Step::Stars:
        SkyPainter::drawStars(faces, *random);
        break;
    case Step::BrightStar:
        SkyPainter::drawBrightStar(faces, *random);
        break;
    case Step::Nebula:
        SkyPainter::drawNebula(faces, *random, pool);
        break;
    case Step::Halo:
        SkyPainter::drawHalo(faces, *random);
        break;
    }
}

bool Skybox::prepareFaces()
{
    // Once the material has been made it is kept for later skies; a failed attempt is repeated at
    // the next Prepare.
    if (!materialReady)
        materialReady = target->createMaterial();
    if (!materialReady || !target->lockFaces(faces))
        return false;
    SkyPainter::fillBlack(faces);
    return true;
}

void Skybox::abandon()
{
    Logger::instance().error("Sky: the generated sky cannot be painted; the race shows the static sky");
    // Clearing the queue makes step() return false, and clearing the flag makes getMaterialName()
    // return the static material.
    steps.clear();
    dynamic = false;
}

void Skybox::finish()
{
    // The nebula step waits for its workers itself; this only makes sure no
    // job can still be writing when the buffers go.
    pool.waitAll();
    steps.clear();
    if (target->facesLocked())
        target->unlockFaces();
}

void Skybox::applyTo(Ogre::SceneManager& scene) const
{
    OgreSkyTarget::showSkyBox(scene, getMaterialName());
}
