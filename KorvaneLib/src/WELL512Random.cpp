/*
 * Steps a ring of sixteen 32-bit words, rewriting two of them per draw.
 */
#include "WELL512Random.h"

WELL512Random::WELL512Random() : ARandomNumberGenerator()
{
}

WELL512Random::WELL512Random(int seedValue) : ARandomNumberGenerator(seedValue)
{
}

void WELL512Random::seed(int value)
{
    _seed = value;
    _index = 0;
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    // Word 0 becomes 0 for every seed, and seed 0 zeroes the whole ring, from which next() can
    // yield nothing but 0.
    for (std::uint32_t i = 0; i < 16; ++i)
        _state[i] = v * i;
}

int WELL512Random::next()
{
    std::uint32_t* s = _state;
    std::uint32_t a = s[_index];
    std::uint32_t c = s[(_index + 13) & 15];
    const std::uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(_index + 9) & 15];
    c ^= c >> 11;
    a = s[_index] = b ^ c;
    const std::uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
    // Adding 15 under the mask steps back by one: 0 goes to 15.
    _index = (_index + 15) & 15;
    a = s[_index];
    s[_index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return static_cast<int>(s[_index]);
}
