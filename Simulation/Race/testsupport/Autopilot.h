#pragma once

class IGameLogic;
class IPlayer;
class Track;

// Drives every racing ship of a logic: steers toward the centre line a
// little ahead, full thrust, and uses a bonus as soon as it holds one.
// The inputs go through IGameLogic::setPlayerInput, so they count only
// while the race is on. Call drive() before each update of the logic, on
// the race's thread.
class Autopilot
{
public:
    // lookAhead: how far ahead along the track (world units, roughly) to aim.
    explicit Autopilot(IGameLogic& logic, float lookAhead = 30.0f);

    void drive();

    // The inputs for one ship on the given track: turn in [-1, 1].
    static float steer(Track& track, const IPlayer& player, float lookAhead);

private:
    IGameLogic& _logic;
    float _lookAhead;
};
