/*
 * Turns the raw signed numbers of next() into ranges and fractions, and text into a seed. Text
 * ends in the virtual seed(int), so a generator overriding that one resets its state for both
 * forms.
 */
#include "ARandomNumberGenerator.h"

#include <cmath>
#include <ctime>

ARandomNumberGenerator::ARandomNumberGenerator() : _seed(static_cast<int>(std::time(nullptr)))
{
}

ARandomNumberGenerator::ARandomNumberGenerator(int seedValue) : _seed(seedValue)
{
}

void ARandomNumberGenerator::seed(const std::string& text)
{
    // Fixed FNV-1a rather than std::hash: the result must not depend on the platform.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Unsigned, so bytes from 0x80 up are not sign-extended into the hash.
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    hash ^= hash >> 32;
    seed(static_cast<int>(static_cast<std::uint32_t>(hash)));
}

void ARandomNumberGenerator::seed(int value)
{
    _seed = value;
}

int ARandomNumberGenerator::randInt(int min, int max)
{
    // Drawn before the checks, so every call advances the sequence equally.
    const int v = next();
    if (min > max)
        throw std::invalid_argument("min must be less than or equal to max");
    if (min == max)
        return min;
    // Wide arithmetic: max - min may not fit an int.
    const std::uint32_t range = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // For randInt(-50, 50) the range is 100; a raw -237 gives 237 % 100 = 37, hence -13.
    return static_cast<int>(static_cast<std::int64_t>(min) + magnitude(v) % range);
}

float ARandomNumberGenerator::randFloat()
{
    const float v = static_cast<float>(next());
    return std::fabs(v) / static_cast<float>(2147483647);
}

int ARandomNumberGenerator::operator()()
{
    return next();
}

int ARandomNumberGenerator::getSeed() const
{
    return _seed;
}
