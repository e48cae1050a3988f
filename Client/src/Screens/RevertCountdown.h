#pragma once

#include <string>

// The time a player has to confirm a new display mode before the old one
// comes back, counted down by frame time.
class RevertCountdown
{
public:
    static constexpr float Duration = 15.0f;  // seconds

    enum class Tick
    {
        Idle,      // not running
        Counting,  // time is left: show text()
        Expired    // the time ran out on this frame; the countdown has stopped
    };

    void start();
    void stop() { running = false; }
    bool isRunning() const { return running; }
    float secondsLeft() const { return seconds; }

    Tick advance(float frameSeconds);
    // "Resolution will be reverted in N seconds." with the whole seconds left.
    std::string text() const;

private:
    bool running = false;
    float seconds = 0.0f;
};
