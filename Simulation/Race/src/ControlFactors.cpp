/*
 * Holds a ship's inputs and forces each into its range, with every write passing through one
 * clamp.
 */
#include "ControlFactors.h"

#include <cmath>

namespace
{
// The finite check comes first because NaN fails both comparisons and would be returned unchanged.
// Infinity becomes 0, not the upper bound, while a finite 3.0 becomes 1.0.
float clampFactor(float value, float lower, float upper)
{
    // NaN and infinities can arrive from the wire; they must not reach the pose.
    if (!std::isfinite(value))
        return 0.0f;
    if (value > upper)
        return upper;
    if (value < lower)
        return lower;
    return value;
}
}

ControlFactors::ControlFactors()
    : _turnFactor(0.0f), _thrustFactor(0.0f), _brakeFactor(0.0f), _pitchFactor(0.0f)
{
}

// Starts from all zeros, then passes the values on in the order set() expects.
ControlFactors::ControlFactors(float turn, float thrust, float brake)
    : ControlFactors()
{
    set(thrust, brake, turn, 0.0f);
}

void ControlFactors::setTurn(float turn)
{
    _turnFactor = clampFactor(turn, -1.0f, 1.0f);
}

void ControlFactors::setThrust(float thrust)
{
    _thrustFactor = clampFactor(thrust, 0.0f, 1.0f);
}

void ControlFactors::setBrake(float brake)
{
    _brakeFactor = clampFactor(brake, 0.0f, 1.0f);
}

void ControlFactors::setPitch(float pitch)
{
    _pitchFactor = clampFactor(pitch, -1.0f, 1.0f);
}

void ControlFactors::set(float thrust, float brake, float turn, float pitch)
{
    setThrust(thrust);
    setBrake(brake);
    setTurn(turn);
    setPitch(pitch);
}
