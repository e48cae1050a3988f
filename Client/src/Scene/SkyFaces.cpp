#include "SkyFaces.h"

namespace
{
constexpr int N = SKY_FACE_SIZE;

struct FacePoint
{
    SkyFace face;
    int c;
    int r;
};

// One coordinate beyond one edge: the point continues on the face that
// shares that edge, in that face's own columns and rows.
FacePoint acrossEdge(const FacePoint& p)
{
    const int c = p.c;
    const int r = p.r;
    switch (p.face)
    {
    case SkyFace::Front:
        if (c < 0) return {SkyFace::Left, c + N, r};
        if (c >= N) return {SkyFace::Right, c - N, r};
        if (r < 0) return {SkyFace::Up, c, r + N};
        return {SkyFace::Down, c, r - N};
    case SkyFace::Back:
        if (c < 0) return {SkyFace::Right, c + N, r};
        if (c >= N) return {SkyFace::Left, c - N, r};
        if (r < 0) return {SkyFace::Up, N - c, -r - 1};
        return {SkyFace::Down, N - c, 2 * N - 1 - r};
    case SkyFace::Left:
        if (c < 0) return {SkyFace::Back, c + N, r};
        if (c >= N) return {SkyFace::Front, c - N, r};
        if (r < 0) return {SkyFace::Up, -r - 1, c};
        return {SkyFace::Down, r - N, N - c};
    case SkyFace::Right:
        if (c < 0) return {SkyFace::Front, c + N, r};
        if (c >= N) return {SkyFace::Back, c - N, r};
        if (r < 0) return {SkyFace::Up, r + N, N - c};
        return {SkyFace::Down, 2 * N - 1 - r, c};
    case SkyFace::Up:
        if (c < 0) return {SkyFace::Left, r, -c - 1};
        if (c >= N) return {SkyFace::Right, N - r, c - N};
        if (r < 0) return {SkyFace::Back, N - c, -r - 1};
        return {SkyFace::Front, c, r - N};
    case SkyFace::Down:
    default:
        if (c < 0) return {SkyFace::Left, N - r, c + N};
        if (c >= N) return {SkyFace::Right, r, 2 * N - 1 - c};
        if (r < 0) return {SkyFace::Front, c, r + N};
        return {SkyFace::Back, N - c, 2 * N - 1 - r};
    }
}

// Both coordinates beyond the face (a corner): the point goes to the face
// beyond the column edge, turned so that the corner's quadrant joins on.
FacePoint acrossCorner(const FacePoint& p)
{
    const int c = p.c;
    const int r = p.r;
    const bool left = c < 0;
    const bool top = r < 0;
    switch (p.face)
    {
    case SkyFace::Front:
    case SkyFace::Back:
    case SkyFace::Left:
    case SkyFace::Right: {
        static const SkyFace leftOf[] = {SkyFace::Left, SkyFace::Right, SkyFace::Back, SkyFace::Front};
        static const SkyFace rightOf[] = {SkyFace::Right, SkyFace::Left, SkyFace::Front, SkyFace::Back};
        const int f = static_cast<int>(p.face);
        if (left)
            return top ? FacePoint{leftOf[f], r + N, -c - 1} : FacePoint{leftOf[f], 2 * N - 1 - r, c + N};
        return top ? FacePoint{rightOf[f], -r - 1, c - N} : FacePoint{rightOf[f], r - N, 2 * N - 1 - c};
    }
    case SkyFace::Up:
        if (left)
            return top ? FacePoint{SkyFace::Left, -c - 1, -r - 1} : FacePoint{SkyFace::Left, c + N, r - N};
        return top ? FacePoint{SkyFace::Right, 2 * N - 1 - c, -r} : FacePoint{SkyFace::Right, c - N, r - N};
    case SkyFace::Down:
    default:
        // The quadrant beyond the corner at the Left face's last column and
        // row joins on as it lies, like the Up face's matching corner.
        if (left)
            return top ? FacePoint{SkyFace::Left, c + N, r + N} : FacePoint{SkyFace::Left, -c - 1, 2 * N - r};
        return top ? FacePoint{SkyFace::Right, c - N, r + N} : FacePoint{SkyFace::Right, 2 * N - 1 - c, 2 * N - 1 - r};
    }
}

bool inFace(int v)
{
    return v >= 0 && v < N;
}
}  // namespace

SkyFace& operator++(SkyFace& face)
{
    face = static_cast<SkyFace>(static_cast<int>(face) + 1);
    return face;
}

SkyFace operator++(SkyFace& face, int)
{
    const SkyFace old = face;
    ++face;
    return old;
}

void SkyFaces::cubePoint(SkyFace face, int c, int r, float& x, float& y, float& z)
{
    constexpr float PIXEL = 1.0f / static_cast<float>(N);
    const float cs = static_cast<float>(c) * PIXEL;
    const float rs = static_cast<float>(r) * PIXEL;
    const float flipped = static_cast<float>(N - c) * PIXEL;
    switch (face)
    {
    case SkyFace::Front: x = cs, y = rs, z = 0.0f; break;
    case SkyFace::Back: x = flipped, y = rs, z = 1.0f; break;
    case SkyFace::Left: x = 0.0f, y = rs, z = flipped; break;
    case SkyFace::Right: x = 1.0f, y = rs, z = cs; break;
    case SkyFace::Up: x = cs, y = 0.0f, z = static_cast<float>(N - r) * PIXEL; break;
    case SkyFace::Down: x = cs, y = 1.0f, z = rs; break;
    }
}

std::uint8_t* SkyFaces::wrappedPixelAt(SkyFace face, int c, int r) const
{
    FacePoint p{face, c, r};
    // A point within half a face of an edge lands after at most four
    // remaps; the bound only keeps a far-off point from looping.
    for (int remaps = 0; remaps < 8 && !(inFace(p.c) && inFace(p.r)); ++remaps)
        p = inFace(p.c) || inFace(p.r) ? acrossEdge(p) : acrossCorner(p);
    if (!inFace(p.c) || !inFace(p.r))
    {
        p.c = p.c < 0 ? 0 : (p.c >= N ? N - 1 : p.c);
        p.r = p.r < 0 ? 0 : (p.r >= N ? N - 1 : p.r);
    }
    return pixelAt(p.face, p.c, p.r);
}
