#pragma once

// A ship's four inputs, each kept in its range by its setter:
// turn in [-1, 1], thrust and brake in [0, 1], pitch in [-1, 1].
// A value that is not a finite number (it may come from a network peer)
// is stored as 0, so it can never reach the motion law.
class ControlFactors
{
public:
    ControlFactors();
    // Same as set(thrust, brake, turn, 0): mind the argument orders.
    ControlFactors(float turn, float thrust, float brake);
    ControlFactors(const ControlFactors& other) = default;
    ControlFactors& operator=(const ControlFactors& other) = default;

    float getTurn() const { return _turnFactor; }
    float getThrust() const { return _thrustFactor; }
    float getBrake() const { return _brakeFactor; }
    float getPitch() const { return _pitchFactor; }

    void setTurn(float turn);
    void setThrust(float thrust);
    void setBrake(float brake);
    void setPitch(float pitch);

    // Calls setThrust, setBrake, setTurn and setPitch in that order.
    void set(float thrust, float brake, float turn, float pitch);

private:
    float _turnFactor;
    float _thrustFactor;
    float _brakeFactor;
    float _pitchFactor;
};
