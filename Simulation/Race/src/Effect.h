#pragma once

#include "IEffect.h"

// A timed effect of one of the EffectType codes. Finished once the time
// left is 0 or less.
class Effect : public IEffect
{
public:
    // The id comes from a class-wide counter, never reset while the program runs.
    Effect(int type, float seconds);

    void update(float dt) override;
    bool isFinished() const override;
    int getType() const override { return _type; }
    float getRemaining() const override { return _remaining; }
    int getId() const override { return _id; }
    void setId(int id) override { _id = id; }

private:
    int _type;
    float _remaining;
    int _id;
};
