/*
 * Checks the weighted B-spline that chunks are built on: its knots, its basis functions,
 * evaluation at and outside the ends, and the search for the nearest parameter. Points are added
 * first and computeKnots is called before anything is evaluated. The last test compares the class
 * with a plain recursive version kept in this file, and there even the last bit has to agree.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Spline.h"

namespace
{
// The shape of a straight generated chunk: 200 long, inner points a quarter
// of the half length apart.
Spline straightChunk(float weight = 1.0f)
{
    // Six points of degree 3, the smallest set here that still has two inner knots.
    Spline spline(3);
    for (float x : {0.0f, 25.0f, 50.0f, 150.0f, 175.0f, 200.0f})
        spline.addControlPoint(glm::vec3(x, 0.0f, 0.0f), weight);
    spline.computeKnots();
    return spline;
}

// The last three points lie evenly on one line while the first three do not, so the curve bends in
// all three axes and has no symmetry that could hide a mistake.
Spline bentChunk(float weight = 1.0f)
{
    Spline spline(3);
    spline.addControlPoint(glm::vec3(-100.0f, 0.0f, 0.0f), weight);
    spline.addControlPoint(glm::vec3(-75.0f, 3.0f, 1.0f), weight);
    spline.addControlPoint(glm::vec3(-50.0f, 8.0f, -2.0f), weight);
    spline.addControlPoint(glm::vec3(40.0f, 30.0f, 20.0f), weight);
    spline.addControlPoint(glm::vec3(60.0f, 45.0f, 35.0f), weight);
    spline.addControlPoint(glm::vec3(80.0f, 60.0f, 50.0f), weight);
    spline.computeKnots();
    return spline;
}
}

TEST(Spline, ClampedUniformKnots)
{
    const Spline spline = straightChunk();
    // Six points of degree 3 need 6 + 3 + 1 = 10 knots. Four equal knots at each end clamp the
    // curve to its end points, and the two left over split the range into thirds.
    const std::vector<float> expected = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(spline.getKnots(), expected);
}

TEST(Spline, EndsAreTheEndControlPoints)
{
    const Spline spline = bentChunk();
    EXPECT_EQ(spline.evaluate(0.0f), glm::vec3(-100.0f, 0.0f, 0.0f));
    EXPECT_EQ(spline.evaluate(1.0f), glm::vec3(80.0f, 60.0f, 50.0f));
}

TEST(Spline, StraightChunkValues)
{
    const Spline spline = straightChunk();
    // The points are symmetric about x = 100, so the middle parameter gives the middle exactly.
    EXPECT_EQ(spline.evaluate(0.5f), glm::vec3(100.0f, 0.0f, 0.0f));
    const glm::vec3 quarter = spline.evaluate(0.25f);
    // Not 50, since the parameter is not a distance. In the first span the points 0, 25, 50, 150
    // blend to 18.75, 34.375, 75, then to 30.469, 49.609, and those at 0.75 to 44.824.
    EXPECT_NEAR(quarter.x, 44.824f, 0.001f);
    EXPECT_EQ(quarter.y, 0.0f);
    EXPECT_EQ(quarter.z, 0.0f);
}

TEST(Spline, BasisIsAPartitionOfUnity)
{
    const Spline spline = straightChunk();
    auto sum = [&](float t) {
        float total = 0.0f;
        for (size_t i = 0; i < 6; ++i)
            total += spline.basis(i, 3, t);
        return total;
    };
    for (float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(sum(t), 1.0f, 1e-6f) << t;
    // Both ends of a span are closed, so an inner knot counts in the spans on
    // both sides; the rational evaluation divides that out again.
    EXPECT_NEAR(sum(1.0f / 3.0f), 2.0f, 1e-6f);
    const Spline bent = bentChunk();
    const glm::vec3 atKnot = bent.evaluate(1.0f / 3.0f);
    // The point on the knot is compared with the mean of its close neighbours. If the doubled
    // basis sum were not divided out, it would lie twice as far from the origin.
    const glm::vec3 before = bent.evaluate(1.0f / 3.0f - 1e-4f);
    const glm::vec3 after = bent.evaluate(1.0f / 3.0f + 1e-4f);
    EXPECT_NEAR(atKnot.x, (before.x + after.x) / 2.0f, 1e-3f);
    EXPECT_NEAR(atKnot.y, (before.y + after.y) / 2.0f, 1e-3f);
    // Zero-length spans divide by nothing.
    EXPECT_EQ(spline.basis(0, 0, 0.5f), 0.0f);
    EXPECT_FALSE(std::isnan(spline.basis(0, 3, 0.0f)));
}

TEST(Spline, EqualWeightsCancel)
{
    // A factor common to all weights stands above and below the fraction and drops out. The
    // tolerance is there because multiplying by 3 can still change the rounding.
    const Spline one = bentChunk(1.0f);
    const Spline three = bentChunk(3.0f);
    for (float t = 0.0f; t <= 1.0f; t += 0.05f)
    {
        const glm::vec3 a = one.evaluate(t);
        const glm::vec3 b = three.evaluate(t);
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
}

TEST(Spline, ClosestParameter)
{
    const Spline spline = straightChunk();
    EXPECT_NEAR(spline.closestParameter(glm::vec3(100.0f, 5.0f, 0.0f), 0.0f, 0.5f, 1.0f, 20), 0.5f, 0.0001f);

    const Spline bent = bentChunk();
    const glm::vec3 onCurve = bent.evaluate(0.3f);
    // The point was moved straight up and not at right angles to the curve, so the nearest
    // parameter shifts slightly from 0.3; hence the wider tolerance.
    const float t = bent.closestParameter(onCurve + glm::vec3(0.0f, 0.5f, 0.0f), 0.0f, 0.5f, 1.0f, 50);
    EXPECT_NEAR(t, 0.3f, 0.01f);

    // With no iterations the middle starting value comes back unchanged, although the point given
    // lies on the curve at t = 0.
    EXPECT_EQ(spline.closestParameter(glm::vec3(0.0f), 0.0f, 0.5f, 1.0f, 0), 0.5f);
}

TEST(Spline, RebuiltSplineEvaluatesOnlyTheNewPoints)
{
    Spline spline = straightChunk();
    spline.clearControlPoints();
    for (int i = 0; i < 4; ++i)
        spline.addControlPoint(glm::vec3(0.0f, 10.0f * static_cast<float>(i), 0.0f), 1.0f);
    // The knots depend on the number of points and must be computed again: 4 + 3 + 1 = 8 in place
    // of the earlier 10.
    spline.computeKnots();
    EXPECT_EQ(spline.getKnots().size(), 8u);
    EXPECT_EQ(spline.evaluate(0.0f), glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(spline.evaluate(1.0f), glm::vec3(0.0f, 30.0f, 0.0f));
    // The old points ran along x and the new ones have x = 0, so anything left over from them
    // would show here.
    EXPECT_EQ(spline.evaluate(0.5f).x, 0.0f);

    // A copy keeps its own points.
    Spline copy = spline;
    spline.clearControlPoints();
    EXPECT_EQ(copy.evaluate(1.0f), glm::vec3(0.0f, 30.0f, 0.0f));
}

TEST(Spline, OutsideTheRangeGivesTheEnds)
{
    const Spline spline = bentChunk();
    EXPECT_EQ(spline.evaluate(-0.5f), spline.evaluate(0.0f));
    EXPECT_EQ(spline.evaluate(1.02f), spline.evaluate(1.0f));
    // NaN fails every ordered comparison, so a clamp has to be written to catch it; the expected
    // result is the start of the curve.
    EXPECT_EQ(spline.evaluate(NAN), spline.evaluate(0.0f));

    Spline empty(3);
    empty.computeKnots();
    // Without points the weight sum is 0, and the expected result is the origin and not NaN.
    EXPECT_EQ(empty.evaluate(0.5f), glm::vec3(0.0f));
}

namespace
{
// The basis functions by the plain recursion, rule for rule.
float recursiveBasis(const std::vector<float>& knots, size_t i, unsigned p, float t)
{
    // Both ends are closed, so a t on an inner knot counts in two spans. At the clamped ends even
    // spans of zero length contain t.
    if (p == 0)
        return (knots[i] <= t && t <= knots[i + 1]) ? 1.0f : 0.0f;
    float a = 0.0f;
    // Coinciding knots would divide by 0, and at t == knots[i] the factor is 0 anyway. The factor
    // stays +0 in both cases and its branch is skipped below.
    if (!(t == knots[i] || knots[i + p] == knots[i]))
        a = (t - knots[i]) / (knots[i + p] - knots[i]);
    float b = 0.0f;
    if (!(t == knots[i + p + 1] || knots[i + p + 1] == knots[i + 1]))
        b = (knots[i + p + 1] - t) / (knots[i + p + 1] - knots[i + 1]);
    float result = 0.0f;
    if (a != 0.0f)
        result += a * recursiveBasis(knots, i, p - 1, t);
    if (b != 0.0f)
        result += b * recursiveBasis(knots, i + 1, p - 1, t);
    return result;
}

glm::vec3 recursiveEvaluate(const Spline& spline, float t)
{
    glm::vec3 sum(0.0f);
    float weightSum = 0.0f;
    const std::vector<Spline::ControlPoint>& points = spline.getControlPoints();
    for (size_t i = 0; i < points.size(); ++i)
    {
        const float c = recursiveBasis(spline.getKnots(), i, spline.getDegree(), t) * points[i].weight;
        sum += points[i].position * c;
        weightSum += c;
    }
    // Multiplying by the reciprocal can round differently from dividing by the weight sum, so the
    // expected bits depend on this form.
    return sum * (1.0f / weightSum);
}

bool sameBits(float a, float b)
{
    // The == operator would take 0.0f and -0.0f as equal and NaN as different from itself;
    // comparing bytes avoids both.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}

// Tracks hash their meshes: the evaluation must give the recursion's floats
// exactly, signs of zeros included, for every degree and point count.
TEST(Spline, EvaluationEqualsTheRecursionBitForBit)
{
    std::uint32_t state = 12345;
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1
        // without rounding.
        return static_cast<float>(state >> 8) / 16777216.0f;   // [0, 1)
    };
    for (unsigned degree = 1; degree <= 5; ++degree)
    {
        // From the fewest points a clamped spline of this degree can have, which leaves no inner
        // knot, up to five inner knots.
        for (size_t n = degree + 1; n <= degree + 6; ++n)
        {
            Spline spline(degree);
            // The weights are 1 or lie in [0.25, 1.25), so they are unequal but positive and the
            // weight sum cannot vanish.
            for (size_t i = 0; i < n; ++i)
                spline.addControlPoint(glm::vec3(next() * 400.0f - 200.0f, next() * 50.0f - 25.0f, next() - 0.5f),
                                       i % 3 == 0 ? 1.0f : 0.25f + next());
            spline.computeKnots();

            std::vector<float> ts;
            for (int k = 0; k <= 1000; ++k)
                ts.push_back(static_cast<float>(k) / 1000.0f);
            // Adds each knot and the nearest floats on both sides, where the choice of span
            // changes. Neighbours outside [0, 1] are left out because evaluate holds t at the ends
            // and the recursion does not.
            for (float knot : spline.getKnots())
                for (float t : {knot, std::nextafter(knot, -1.0f), std::nextafter(knot, 2.0f)})
                    if (t >= 0.0f && t <= 1.0f)
                        ts.push_back(t);
            for (float t : ts)
            {
                const glm::vec3 expected = recursiveEvaluate(spline, t);
                const glm::vec3 actual = spline.evaluate(t);
                for (int c = 0; c < 3; ++c)
                    ASSERT_TRUE(sameBits(actual[c], expected[c]))
                        << "degree " << degree << " n " << n << " t " << t << " axis " << c << ": " << actual[c]
                        << " != " << expected[c];
                for (size_t i = 0; i < n; ++i)
                    for (unsigned p = 0; p <= degree; ++p)
                        ASSERT_TRUE(sameBits(spline.basis(i, p, t), recursiveBasis(spline.getKnots(), i, p, t)))
                            << "basis " << i << " " << p << " at " << t;
            }
            // Outside the range the basis values still follow the rules.
            for (float t : {-0.5f, 1.5f, NAN})
                for (size_t i = 0; i < n; ++i)
                    ASSERT_TRUE(sameBits(spline.basis(i, degree, t), recursiveBasis(spline.getKnots(), i, degree, t)));
        }
    }
}
