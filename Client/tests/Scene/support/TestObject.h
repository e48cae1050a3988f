#pragma once

#include <string>

#include "Scene/AGraphicObject.h"

// The plainest scene object: a kind, an id, nodes and no mesh; its own
// update answers what the test tells it.
class TestObject : public AGraphicObject<int>
{
public:
    TestObject(const std::string& type, std::int32_t id) : AGraphicObject(type, id, "", nullptr, nullptr) {}

    bool keep = true;

protected:
    bool onUpdate(float) override { return keep; }
};
