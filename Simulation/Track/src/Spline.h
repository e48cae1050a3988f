#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

// Rational B-spline with a clamped, uniform knot vector, in single precision.
// Track chunks use degree 3 through six control points of weight 1.
// Call computeKnots() after the last change to the control points and before
// evaluating; evaluation needs at least degree + 1 control points.
class Spline
{
public:
    struct ControlPoint
    {
        glm::vec3 position;
        float weight;
    };

    explicit Spline(unsigned degree);

    // The knot vector stays as it is until the next computeKnots().
    void clearControlPoints();
    void addControlPoint(const glm::vec3& position, float weight);
    void computeKnots();

    // i-th basis function of degree p at t (Cox-de Boor).
    float basis(size_t i, unsigned p, float t) const;

    // Curve point at t in [0, 1]. Parameters outside are clamped to [0, 1];
    // without control points the result is the origin.
    glm::vec3 evaluate(float t) const;

    // Parameter in [0, 1] whose curve point is nearest to `point`, searched
    // from three starting parameters for at most `iterations` iterations.
    float closestParameter(const glm::vec3& point, float s0, float s1, float s2, int iterations) const;

    unsigned getDegree() const { return degree; }
    const std::vector<ControlPoint>& getControlPoints() const { return controlPoints; }
    const std::vector<float>& getKnots() const { return knots; }

private:
    unsigned degree;
    std::vector<ControlPoint> controlPoints;
    std::vector<float> knots;
};
