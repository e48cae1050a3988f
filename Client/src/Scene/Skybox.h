#pragma once

#include <deque>
#include <memory>
#include <string>

#include "SkyFaces.h"
#include "ThreadPool.h"

namespace Ogre
{
class SceneManager;
}
class ISkyTarget;
class WELL512Random;

// The race's sky: the fixed material "SkyBox", or a sky painted from the race
// seed while the race loads, one step per loading frame, into the six faces
// of the cube map of the material "DynamicSkyBox" (made once, from "SkyBox").
// The race screen keeps one for its whole life; the same seed and level
// always paint the same sky.
//
// Per race: setStatic() or prepareSteps(seed, level); step() once per loading
// frame until it returns false; applyTo(scene) when the race starts; finish()
// when the race screen is left.
class Skybox
{
public:
    using Face = SkyFace;
    enum class Step
    {
        Prepare,
        Stars,
        BrightStar,
        Nebula,
        Halo
    };

    // The engine's material and textures, six painting workers.
    Skybox();
    explicit Skybox(std::unique_ptr<ISkyTarget> target, unsigned workers = 6);
    // Abandons a painting in progress first, so no buffer stays locked.
    ~Skybox();

    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // "DynamicSkyBox" while the generated sky is chosen, else "SkyBox".
    std::string getMaterialName() const;
    // Plans a generated sky (level 0 quick, 1 simple, 2 detailed) and returns
    // the number of steps queued. A painting still in progress is abandoned
    // first (as finish() does), so its buffers are free for the new one.
    int prepareSteps(unsigned seed, int level);
    // The coming race shows "SkyBox"; nothing is painted.
    void setStatic();
    // Runs the next step; true while more remain. The call that runs the last
    // one hands the painted faces to the engine. A sky that cannot be painted
    // (no usable "SkyBox" template) is logged and falls back to the static one.
    bool step();
    // Abandons a painting in progress: no step remains, nothing is locked.
    void finish();

    // Shows getMaterialName() as the scene's sky box (distance 5000, drawn
    // first). A missing material, or one whose first texture unit does not
    // hold a cube map, is logged and leaves the sky black.
    void applyTo(Ogre::SceneManager& scene) const;

    // The pending steps, the next one first.
    const std::deque<Step>& getSteps() const { return steps; }

private:
    void runStep(Step kind);
    bool prepareFaces();
    void abandon();

    bool materialReady = false;
    bool dynamic = false;
    std::unique_ptr<WELL512Random> random;
    std::unique_ptr<ISkyTarget> target;
    std::deque<Step> steps;
    SkyFaces faces;
    ThreadPool pool;
};
