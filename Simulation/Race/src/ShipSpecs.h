#pragma once

// The constants of a ship. Every kind gets the same values.
class ShipSpecs
{
public:
    explicit ShipSpecs(int kind = 0);

    float getSpecValue() const { return _specValue; }
    float getThrustForce() const { return _thrustForce; }
    float getMass() const { return _mass; }

private:
    float _specValue;
    float _thrustForce;
    float _mass;
};
