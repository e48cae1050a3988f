#pragma once

#include <cstdint>

#include "SkyFaces.h"

class ARandomNumberGenerator;
class Perlin;
class ThreadPool;

// The painting steps of the procedural sky. Every random number is drawn on
// the calling thread, in a fixed order, so a seed always paints the same sky.
namespace SkyPainter
{
// Every pixel of the six faces opaque black.
void fillBlack(const SkyFaces& faces);
// 24,576 single-pixel stars, each a grey of a random intensity cubed.
void drawStars(const SkyFaces& faces, ARandomNumberGenerator& random);
// One glowing star; its glow continues across face edges.
void drawBrightStar(const SkyFaces& faces, ARandomNumberGenerator& random);
// One coloured noise cloud over the whole sky, one face per pool job; returns
// once all six faces are painted.
void drawNebula(const SkyFaces& faces, ARandomNumberGenerator& random, ThreadPool& pool);
void paintNebulaFace(const SkyFaces& faces, SkyFace face, const Perlin& table, float red, float green, float blue,
                     float scale, float power);
// One coloured halo of light, added to what is there.
void drawHalo(const SkyFaces& faces, ARandomNumberGenerator& random);

std::uint8_t* randomPixel(const SkyFaces& faces, ARandomNumberGenerator& random);
}  // namespace SkyPainter
