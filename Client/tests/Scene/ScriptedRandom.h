#pragma once

#include <cstddef>
#include <vector>

#include "ARandomNumberGenerator.h"

// A random source whose raw draws are given: by a list (then zeros), or
// by a rule of the draw's index.
class ScriptedRandom : public ARandomNumberGenerator
{
public:
    explicit ScriptedRandom(std::vector<int> draws) : draws(std::move(draws)) {}
    int next() override
    {
        const std::size_t i = index++;
        return i < draws.size() ? draws[i] : 0;
    }

private:
    std::vector<int> draws;
    std::size_t index = 0;
};

// Draw i is i: randInt(0, 257) then gives i for the first 257 draws.
class CountingRandom : public ARandomNumberGenerator
{
public:
    int next() override { return count++; }

private:
    int count = 0;
};
