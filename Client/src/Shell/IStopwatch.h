#pragma once

// Time since the last restart, in whole milliseconds.
class IStopwatch
{
public:
    virtual ~IStopwatch() {}

    virtual int getElapsedMilliseconds() = 0;
    virtual void restart() = 0;
};
