/*
 * Sets the force and mass whose ratio, 140, scales thrust.
 */
#include "ShipSpecs.h"

ShipSpecs::ShipSpecs(int /*kind*/)
    : _specValue(0.0f), _thrustForce(1400.0f), _mass(10.0f)
{
}
