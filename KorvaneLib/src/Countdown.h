#pragma once

// Listener of a Countdown.
class CountdownListener
{
public:
    virtual ~CountdownListener() = default;

    // Called once per second with the value before the decrement.
    // Return false to stop the countdown.
    virtual bool onCountdown(int remaining) = 0;
};

// Counts whole seconds down while its owner feeds it frame or tick times.
// A countdown started at n reports n, n - 1, ..., 1, 0, -1, ... one second
// apart for as long as the listener keeps it running. Not thread-safe.
class Countdown
{
public:
    explicit Countdown(int count = 0, CountdownListener* listener = nullptr);
    virtual ~Countdown() = default;

    // Re-arms with `count` and no listener.
    void reset(int count);
    // Re-arms with `count` and the given listener (not owned, may be null).
    void start(int count, CountdownListener* listener);

    // At most one tick per call; the rest of a long dt carries over.
    void update(float dt);

    int getRemaining() const;
    // True unless remaining > 0 and still running.
    bool isFinished() const;

private:
    float _elapsed;
    int _remaining;
    bool _running;
    CountdownListener* _listener;
};
