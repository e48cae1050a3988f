#include "BotDriver.h"

#include "Autopilot.h"
#include "IGameLogic.h"
#include "Track.h"

namespace KorvaneBot {

namespace {
// World units ahead on the centre line that the bot aims at.
constexpr float LookAhead = 30.0f;
} // namespace

Controls computeControls(IGameLogic& race, IPlayer& player)
{
    Controls controls;
    controls.thrust = 1.0f;
    Track* track = race.getTrack();
    if (track && !track->isEmpty())
        controls.turn = Autopilot::steer(*track, player, LookAhead);
    return controls;
}

} // namespace KorvaneBot
