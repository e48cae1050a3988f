#include "Spline.h"

#include <cmath>
#include <vector>

Spline::Spline(unsigned degree)
    : degree(degree)
{
}

void Spline::clearControlPoints()
{
    controlPoints.clear();
}

void Spline::addControlPoint(const glm::vec3& position, float weight)
{
    controlPoints.push_back(ControlPoint{position, weight});
}

void Spline::computeKnots()
{
    const size_t n = controlPoints.size();
    const size_t p = degree;
    const size_t m = n + p + 1;
    knots.assign(m, 0.0f);
    for (size_t i = 0; i <= p; ++i)
    {
        knots[i] = 0.0f;
        knots[m - 1 - i] = 1.0f;
    }
    if (n > p)
    {
        const size_t spans = n - p;
        for (size_t j = 0; j < spans; ++j)
            knots[p + j] = static_cast<float>(j) / static_cast<float>(spans);
    }
}

namespace
{
// Cox-de Boor step: the degree-q value at knot index j from the degree q - 1
// values at j (low) and j + 1 (high). The same operations, in the same order,
// as the recursive definition, so a table built level by level gives the
// recursion's floats exactly.
inline float coxDeBoor(const float* knots, size_t j, unsigned q, float t, float low, float high)
{
    float a = 0.0f;
    if (!(t == knots[j] || knots[j + q] == knots[j]))
        a = (t - knots[j]) / (knots[j + q] - knots[j]);
    float b = 0.0f;
    if (!(t == knots[j + q + 1] || knots[j + q + 1] == knots[j + 1]))
        b = (knots[j + q + 1] - t) / (knots[j + q + 1] - knots[j + 1]);

    float result = 0.0f;
    if (a != 0.0f)
        result += a * low;
    if (b != 0.0f)
        result += b * high;
    return result;
}

inline float degreeZero(const float* knots, size_t j, float t)
{
    return (knots[j] <= t && t <= knots[j + 1]) ? 1.0f : 0.0f;
}

// Small tables live on the stack; track chunks (degree 3, 10 knots) always do.
constexpr size_t STACK_TABLE = 32;
}

float Spline::basis(size_t i, unsigned p, float t) const
{
    // Knots not (re)computed for the current points: no support.
    if (i + p + 1 >= knots.size())
        return 0.0f;
    const float* k = knots.data();

    // Degree 0 at i .. i + p, then each degree in place: entry j of level q
    // is the basis function (j, q), as the recursion would compute it.
    float stack[STACK_TABLE];
    std::vector<float> heap;
    float* level = stack;
    if (p + 1 > STACK_TABLE)
    {
        heap.resize(p + 1);
        level = heap.data();
    }
    for (unsigned j = 0; j <= p; ++j)
        level[j] = degreeZero(k, i + j, t);
    for (unsigned q = 1; q <= p; ++q)
        for (unsigned j = 0; j + q <= p; ++j)
            level[j] = coxDeBoor(k, i + j, q, t, level[j], level[j + 1]);
    return level[0];
}

glm::vec3 Spline::evaluate(float t) const
{
    // Outside [0, 1] every basis function is 0; clamping keeps the curve's
    // end points instead of dividing by a zero weight sum.
    if (!(t >= 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;

    const size_t n = controlPoints.size();
    const size_t spans = n + degree;   // degree-0 functions over the knots
    float stack[STACK_TABLE];
    std::vector<float> heap;
    float* level = stack;
    if (spans > STACK_TABLE)
    {
        heap.resize(spans);
        level = heap.data();
    }

    if (n > 0 && knots.size() == spans + 1)
    {
        // Every basis function of the curve's degree at once, level by level,
        // sharing the lower degrees that the recursion recomputes per point.
        const float* k = knots.data();
        for (size_t j = 0; j < spans; ++j)
            level[j] = degreeZero(k, j, t);
        for (unsigned q = 1; q <= degree; ++q)
        {
            for (size_t j = 0; j + q < spans; ++j)
            {
                // Both lower values 0: the step adds only zero products to 0,
                // giving +0 (t lies in [0, 1], and knots from computeKnots are
                // never so close that a factor overflows).
                if (level[j] == 0.0f && level[j + 1] == 0.0f)
                    level[j] = 0.0f;
                else
                    level[j] = coxDeBoor(k, j, q, t, level[j], level[j + 1]);
            }
        }
    }
    else
    {
        // Knots not computed for these points.
        for (size_t i = 0; i < n; ++i)
            level[i] = basis(i, degree, t);
    }

    glm::vec3 sum(0.0f, 0.0f, 0.0f);
    float weightSum = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const float c = level[i] * controlPoints[i].weight;
        sum += controlPoints[i].position * c;
        weightSum += c;
    }
    if (weightSum == 0.0f)
        return glm::vec3(0.0f, 0.0f, 0.0f);
    return sum * (1.0f / weightSum);
}

float Spline::closestParameter(const glm::vec3& point, float s0, float s1, float s2, int iterations) const
{
    const size_t n = controlPoints.size();
    if (n == 0)
        return 0.0f;
    const float h = 1.0f / static_cast<float>(n * 100);
    const float tol = 1.0f / static_cast<float>(n * 1000);

    auto distance2 = [&](float s) {
        const glm::vec3 d = evaluate(s) - point;
        return d.x * d.x + d.y * d.y + d.z * d.z;
    };
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };

    float s[3] = {s0, s1, s2};
    // Before the first result, a failed parabola step falls back to the
    // middle starting parameter.
    float previous = clamp(s1, 0.0f, 1.0f);
    for (int iteration = 0; iteration < iterations; ++iteration)
    {
        const float D0 = distance2(s[0]);
        const float D1 = distance2(s[1]);
        const float D2 = distance2(s[2]);

        const float numerator = (s[1] * s[1] - s[2] * s[2]) * D0 + (s[2] * s[2] - s[0] * s[0]) * D1
                                + (s[0] * s[0] - s[1] * s[1]) * D2;
        const float denominator = (s[1] - s[2]) * D0 + (s[2] - s[0]) * D1 + (s[0] - s[1]) * D2;
        float star = 0.5f * numerator / denominator;
        if (std::isnan(star))
            star = previous;
        star = clamp(star, h, 1.0f - h);

        const float dMinus = distance2(star - h);
        const float d0 = distance2(star);
        const float dPlus = distance2(star + h);
        const float first = (dPlus - dMinus) / (2.0f * h);
        const float second = ((dPlus - d0) / h - (d0 - dMinus) / h) / h;
        if (second != 0.0f)
        {
            star -= first / second;
            star = clamp(star, 0.0f, 1.0f);
        }

        if (iteration >= 1 && std::fabs(star - previous) <= tol)
            return star;
        previous = star;

        const float P = D0 * (star - s[1]) * (star - s[2]) / ((s[0] - s[1]) * (s[0] - s[2]))
                        + D1 * (star - s[0]) * (star - s[2]) / ((s[1] - s[0]) * (s[1] - s[2]))
                        + D2 * (star - s[0]) * (star - s[1]) / ((s[2] - s[0]) * (s[2] - s[1]));

        const float values[4] = {D0, D1, D2, P};
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            if (values[k] > values[largest])
                largest = k;
        if (largest < 3)
        {
            s[largest] = star;
            for (int a = 0; a < 3; ++a)
                for (int b = a + 1; b < 3; ++b)
                    if (s[a] == s[b])
                        s[b] += s[b] < 0.5f ? 0.0001f : -0.0001f;
        }
    }
    return previous;
}
