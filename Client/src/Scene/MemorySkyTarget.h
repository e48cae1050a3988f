#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ISkyTarget.h"
#include "SkyFaces.h"

// The sky painted into plain memory: for tools, tests and benchmarks, which
// run without a render system. The images stay readable after the unlock.
class MemorySkyTarget : public ISkyTarget
{
public:
    // rowSkip: pixels after each row, as a locked texture buffer may have.
    explicit MemorySkyTarget(std::size_t rowSkip = 0);

    bool createMaterial() override;
    bool lockFaces(SkyFaces& faces) override;
    void unlockFaces() override;
    bool facesLocked() const override { return locked; }

    // Where the images lie (the last painting's, once one was locked).
    const SkyFaces& getFaces() const { return faces; }

private:
    std::size_t rowSkip;
    std::vector<std::uint8_t> images[SKY_FACE_COUNT];
    SkyFaces faces;
    bool locked = false;
};

// 64-bit FNV-1a over every pixel of the six faces, face by face, row by row
// (row skips left out): equal images give equal hashes on every build.
std::uint64_t hashSkyFaces(const SkyFaces& faces);
