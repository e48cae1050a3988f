#pragma once

#include <cstdint>

#include "ARandomNumberGenerator.h"

// WELL512 (32-bit form). Same seed, same sequence, on every platform.
// Call seed(int) before the first draw; until then the state is all zero.
class WELL512Random : public ARandomNumberGenerator
{
public:
    WELL512Random();
    explicit WELL512Random(int seedValue);

    using ARandomNumberGenerator::seed;
    // State word i = value * i (wrapping), index 0.
    void seed(int value) override;
    int next() override;

private:
    std::uint16_t _index = 0;
    std::uint32_t _state[16] = {};
};
