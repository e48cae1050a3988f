#pragma once

class IGameLogic;
class IPlayer;

namespace KorvaneBot {

struct Controls
{
    float turn = 0.0f;
    float thrust = 0.0f;
    float brake = 0.0f;
    float pitch = 0.0f;
};

// The inputs the autopilot gives `player` on the race's track.
Controls computeControls(IGameLogic& race, IPlayer& player);

} // namespace KorvaneBot
