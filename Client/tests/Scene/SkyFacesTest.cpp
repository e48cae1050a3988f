#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Scene/SkyColour.h"
#include "Scene/SkyFaces.h"

namespace
{
constexpr int N = SKY_FACE_SIZE;

// Six faces whose pixel addresses can be read back as (face, c, r).
class FaceAddresses
{
public:
    FaceAddresses() : memory(static_cast<size_t>(SKY_FACE_COUNT) * N * rowBytes)
    {
        for (int f = 0; f < SKY_FACE_COUNT; ++f)
        {
            faces.data[f] = memory.data() + static_cast<size_t>(f) * N * rowBytes;
            faces.rowBytes[f] = rowBytes;
        }
    }
    // Where a pointer lies; face -1 when outside every face.
    void locate(const std::uint8_t* p, int& face, int& c, int& r) const
    {
        const std::ptrdiff_t offset = p - memory.data();
        face = static_cast<int>(offset / (static_cast<std::ptrdiff_t>(N) * rowBytes));
        const std::ptrdiff_t inFace = offset % (static_cast<std::ptrdiff_t>(N) * rowBytes);
        r = static_cast<int>(inFace / rowBytes);
        c = static_cast<int>(inFace % rowBytes / 4);
        if (offset < 0 || face >= SKY_FACE_COUNT || c >= N || inFace % 4 != 0)
            face = -1;
    }
    SkyFaces faces;

private:
    static constexpr size_t rowBytes = (N + 3) * 4;  // with a row skip
    std::vector<std::uint8_t> memory;
};

using F = SkyFace;
}  // namespace

TEST(SkyFaces, WrappedPixelsContinueOnTheNeighbouringFace)
{
    // Worked from the cube: e.g. Front's column -1 is the Left face's last
    // column; Left's row -2 at column 3 is the Up face's column 1, row 3.
    const struct
    {
        F face;
        int c, r;
        F toFace;
        int toC, toR;
    } cases[] = {
        {F::Front, 10, 20, F::Front, 10, 20},
        {F::Front, -1, 5, F::Left, N - 1, 5},
        {F::Back, N, 7, F::Left, 0, 7},
        {F::Left, 3, -2, F::Up, 1, 3},
        {F::Right, N + 6, 9, F::Back, 6, 9},
        {F::Up, 5, N, F::Front, 5, 0},
        {F::Down, -1, 10, F::Left, N - 10, N - 1},
        // Corners go to the face beyond the column edge.
        {F::Front, -2, -3, F::Left, N - 3, 1},
        {F::Up, N + 1, -1, F::Right, N - 2, 1},
        {F::Down, -3, N + 5, F::Left, 2, N - 5},
        // Remapped twice: Back's row -3 at column 0 lies on Up just beyond
        // its last column, which continues on Right.
        {F::Back, 0, -3, F::Right, N - 2, 0},
        // The corner of Down at Left's last column and row: the quadrant
        // joins on beside that corner.
        {F::Down, -1, -1, F::Left, N - 1, N - 1},
        {F::Down, -4, -9, F::Left, N - 4, N - 9},
    };
    FaceAddresses grid;
    for (const auto& k : cases)
    {
        int face, c, r;
        grid.locate(grid.faces.wrappedPixelAt(k.face, k.c, k.r), face, c, r);
        EXPECT_EQ(face, static_cast<int>(k.toFace)) << static_cast<int>(k.face) << " " << k.c << " " << k.r;
        EXPECT_EQ(c, k.toC) << static_cast<int>(k.face) << " " << k.c << " " << k.r;
        EXPECT_EQ(r, k.toR) << static_cast<int>(k.face) << " " << k.c << " " << k.r;
    }
}

TEST(SkyFaces, EveryPointNearAFaceLandsOnTheCube)
{
    // Bright stars reach at most 64 pixels beyond an edge.
    FaceAddresses grid;
    int misses = 0;
    for (F face = F::Front; face <= F::Down; ++face)
        for (int c = -64; c < N + 64; ++c)
            for (int r = -64; r < N + 64; ++r)
            {
                if (c >= 0 && c < N && r >= 0 && r < N)
                    continue;
                int f, lc, lr;
                grid.locate(grid.faces.wrappedPixelAt(face, c, r), f, lc, lr);
                misses += f < 0;
            }
    EXPECT_EQ(misses, 0);
}

TEST(SkyFaces, FacesWalkInFrameOrder)
{
    F face = F::Front;
    EXPECT_EQ(face++, F::Front);
    EXPECT_EQ(face, F::Back);
    EXPECT_EQ(++face, F::Left);
}

TEST(SkyColour, BytesAndBlendsFollowTheirRules)
{
    using namespace SkyColour;
    EXPECT_EQ(toByte(0.5f), 127);
    EXPECT_EQ(toByte(1.2f), 255);
    EXPECT_EQ(toByte(-0.1f), 0);
    EXPECT_EQ(toByte(1.0f), 255);

    std::uint8_t pixels[8] = {};
    std::uint8_t* p = pixels;
    // Premultiplied and opaque: 0.5 * (1, 0.5, 0.25) in blue, green, red order.
    writeColour(p, 1.0f, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ(p, pixels + 4);
    EXPECT_EQ(std::vector<int>(pixels, pixels + 4), (std::vector<int>{31, 63, 127, 255}));

    // Half white over opaque black gives half grey; a quarter blue over
    // opaque red keeps three quarters of the red.
    std::uint8_t black[4] = {0, 0, 0, 255};
    blendPixel(black, 1.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_EQ(std::vector<int>(black, black + 4), (std::vector<int>{127, 127, 127, 255}));
    std::uint8_t red[4] = {0, 0, 255, 255};
    blendPixel(red, 0.0f, 0.0f, 1.0f, 0.25f);
    EXPECT_EQ(std::vector<int>(red, red + 4), (std::vector<int>{63, 0, 191, 255}));
}
