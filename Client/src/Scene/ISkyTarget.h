#pragma once

struct SkyFaces;

// What the procedural sky paints into: the engine's sky material and face
// textures, or plain memory where no render system runs.
class ISkyTarget
{
public:
    virtual ~ISkyTarget() = default;

    // Makes the generated sky's material and its six face images; called
    // until it succeeds once. False, with a logged reason, when it cannot.
    virtual bool createMaterial() = 0;
    // Locks the six faces for writing, their old contents discarded, and
    // says where they lie. False, logged and with nothing left locked, when
    // it cannot.
    virtual bool lockFaces(SkyFaces& faces) = 0;
    // Unlocks whatever is locked, handing the painted images on.
    virtual void unlockFaces() = 0;
    virtual bool facesLocked() const = 0;
};
