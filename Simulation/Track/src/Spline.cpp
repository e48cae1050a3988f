#include "Spline.h"

#include <cmath>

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

float Spline::basis(size_t i, unsigned p, float t) const
{
    // Knots not (re)computed for the current points: no support.
    if (i + p + 1 >= knots.size())
        return 0.0f;
    if (p == 0)
        return (knots[i] <= t && t <= knots[i + 1]) ? 1.0f : 0.0f;

    float a = 0.0f;
    if (!(t == knots[i] || knots[i + p] == knots[i]))
        a = (t - knots[i]) / (knots[i + p] - knots[i]);
    float b = 0.0f;
    if (!(t == knots[i + p + 1] || knots[i + p + 1] == knots[i + 1]))
        b = (knots[i + p + 1] - t) / (knots[i + p + 1] - knots[i + 1]);

    float result = 0.0f;
    if (a != 0.0f)
        result += a * basis(i, p - 1, t);
    if (b != 0.0f)
        result += b * basis(i + 1, p - 1, t);
    return result;
}

glm::vec3 Spline::evaluate(float t) const
{
    // Outside [0, 1] every basis function is 0; clamping keeps the curve's
    // end points instead of dividing by a zero weight sum.
    if (!(t >= 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;

    glm::vec3 sum(0.0f, 0.0f, 0.0f);
    float weightSum = 0.0f;
    for (size_t i = 0; i < controlPoints.size(); ++i)
    {
        const float c = basis(i, degree, t) * controlPoints[i].weight;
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
