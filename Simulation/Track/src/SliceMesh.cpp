/*
 * Parses a text cross-section into flat vertex lists for the profile outline and its end cap. The
 * loader first collects raw points, texture values, normals and index references line by line, and
 * checks the references only once the whole stream is read. It then expands them into unshared
 * vertices, two for each profile segment and three for each cap triangle. Last, the cap's texture
 * coordinates are scaled by the cap's extent, and the finished mesh replaces the current one.
 */
#include "SliceMesh.h"

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace
{
// Zero-based indices into the three separate lists read from the file.
struct FaceVertex
{
    std::uint32_t point;
    std::uint32_t texture;
    std::uint32_t normal;
};

// One part of a point/texture/normal reference, 1-based in the file. An empty
// or missing part stands for the first element. False for a part without a
// leading number, for 0 (no element) and for numbers past 32 bits.
bool parseIndexPart(const std::string& part, std::uint32_t& index)
{
    if (part.empty())
    {
        index = 0;
        return true;
    }
    std::uint64_t value = 0;
    size_t digits = 0;
    while (digits < part.size() && part[digits] >= '0' && part[digits] <= '9')
    {
        // The limit is tested after each digit, so the 64-bit value cannot wrap however long the
        // number is. Characters after the digits are ignored: "12x" reads as 12 and gives index
        // 11.
        value = value * 10 + static_cast<std::uint64_t>(part[digits] - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return false;
        ++digits;
    }
    if (digits == 0 || value == 0)
        return false;
    index = static_cast<std::uint32_t>(value - 1);
    return true;
}

// Splits on slashes, in the order point, texture, normal. "3//7" gives 2, 0, 6 and "5" gives 4, 0,
// 0. An empty word gives all zeros, which is how a missing second reference works. Parts after the
// third are not looked at.
bool parseReference(const std::string& word, FaceVertex& vertex)
{
    std::uint32_t indices[3] = {0, 0, 0};
    size_t start = 0;
    for (int k = 0; k < 3; ++k)
    {
        if (start > word.size())
            break;   // fewer slashes: the remaining parts stand for index 1
        const size_t slash = word.find('/', start);
        const std::string part = word.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!parseIndexPart(part, indices[k]))
            return false;
        // One past the end marks that no slash was left. After a trailing slash start equals the
        // size instead, so one more empty part is read.
        start = slash == std::string::npos ? word.size() + 1 : slash + 1;
    }
    vertex = FaceVertex{indices[0], indices[1], indices[2]};
    return true;
}
}

// Leaves the cap lists alone, so load() empties those itself.
void SliceMesh::clear()
{
    positions.clear();
    textureCoordinates.clear();
    normals.clear();
    edges.clear();
}

bool SliceMesh::load(std::istream& in)
{
    // Built aside and swapped in, so a rejected file leaves an empty mesh,
    // and a second load does not add to the first one's caps.
    clear();
    capPositions.clear();
    capTextureCoordinates.clear();
    capNormals.clear();
    capTriangles.clear();

    std::vector<glm::vec2> points;
    std::vector<float> uvs;
    std::vector<glm::vec2> pointNormals;
    std::vector<FaceVertex> faceVertices;
    std::vector<std::uint32_t> capIndices;

    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword))
            continue;
        // Lines with an unknown keyword are skipped, and so are extra values on a known line, such
        // as a third coordinate after "v".
        if (keyword == "v")
        {
            float x = 0.0f, y = 0.0f;
            if (!(words >> x >> y))
                return false;
            points.emplace_back(x, y);
        }
        else if (keyword == "vt")
        {
            float u = 0.0f;
            if (!(words >> u))
                return false;
            uvs.push_back(u);
        }
        else if (keyword == "vn")
        {
            float x = 0.0f, y = 0.0f;
            if (!(words >> x >> y))
                return false;
            pointNormals.emplace_back(x, y);
        }
        else if (keyword == "f")
        {
            std::string first, second;
            if (!(words >> first))
                return false;
            words >> second;   // a missing second reference stands for 1/1/1
            FaceVertex a{}, b{};
            if (!parseReference(first, a) || !parseReference(second, b))
                return false;
            faceVertices.push_back(a);
            faceVertices.push_back(b);
        }
        else if (keyword == "ft")
        {
            long long k[3];
            if (!(words >> k[0] >> k[1] >> k[2]))
                return false;
            for (long long index : k)
            {
                // Checked before narrowing, as a negative or oversized number would otherwise wrap
                // into an index that looks valid.
                if (index < 1 || index > static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
                    return false;
                capIndices.push_back(static_cast<std::uint32_t>(index - 1));
            }
        }
    }

    if (points.empty() || faceVertices.empty() || faceVertices.size() % 2 != 0)
        return false;
    // Done after reading, so a face may come before the points it names. This also rejects a file
    // without "vt" or "vn" lines, because even index 0 is then out of range.
    for (const FaceVertex& c : faceVertices)
        if (c.point >= points.size() || c.texture >= uvs.size() || c.normal >= pointNormals.size())
            return false;
    for (std::uint32_t k : capIndices)
        if (k >= points.size())
            return false;

    SliceMesh mesh;
    // Points used by two segments are duplicated. Segments 1-2 and 2-3 become four vertices with
    // edges (0, 1) and (2, 3).
    for (size_t c = 0; c < faceVertices.size(); ++c)
    {
        mesh.positions.push_back(points[faceVertices[c].point]);
        mesh.textureCoordinates.push_back(uvs[faceVertices[c].texture]);
        mesh.normals.push_back(pointNormals[faceVertices[c].normal]);
        if (c % 2 == 0)
            mesh.edges.emplace_back(static_cast<unsigned>(c), static_cast<unsigned>(c + 1));
    }

    // Reversed extremes, so the first cap vertex sets all four.
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();
    for (size_t k = 0; k < capIndices.size(); ++k)
    {
        const glm::vec2 p = points[capIndices[k]];
        // The profile's x becomes the chunk's z, which puts the cap in the plane x = 0.
        mesh.capPositions.emplace_back(0.0f, p.y, p.x);
        // Raw coordinates for now; they are normalised below, once the extent of the whole cap is
        // known.
        mesh.capTextureCoordinates.emplace_back(p.x, p.y);
        mesh.capNormals.emplace_back(-1.0f, 0.0f, 0.0f);
        if (p.x < minX) minX = p.x;
        if (p.x > maxX) maxX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.y > maxY) maxY = p.y;
        if (k % 3 == 0)
            mesh.capTriangles.emplace_back(static_cast<unsigned>(k), static_cast<unsigned>(k + 1),
                                           static_cast<unsigned>(k + 2));
    }
    // A trailing cap triangle with fewer than three indices cannot happen:
    // every "ft" line adds three.

    if (!capIndices.empty())
    {
        // Both divisors end up as the larger extent, which keeps the cap's proportions. For a cap
        // 8 wide and 2 high, dy becomes 2 * 4 = 8, so u runs from 0 to 1 and v from 0 to 0.25
        // before the extra division by 10. A flat cap borrows its other extent to avoid dividing
        // by zero.
        float dx = maxX - minX;
        float dy = maxY - minY;
        if (dx == 0.0f && dy == 0.0f)
        {
            // A single point: no extent to normalise by.
            dx = 1.0f;
            dy = 1.0f;
        }
        else if (dy == 0.0f)
            dy = dx;
        else if (dx == 0.0f)
            dx = dy;
        else if (dx / dy > 1.0f)
            dy = dy * (dx / dy);
        else
            dx = dx / (dx / dy);
        for (glm::vec2& uv : mesh.capTextureCoordinates)
        {
            uv.x = (uv.x - minX) / dx;
            uv.y = (uv.y - minY) / dy / 10.0f;
        }
    }

    *this = std::move(mesh);
    return true;
}
