#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

// Base of the seeded random sources. Every draw goes through next(), so the
// sequence of results depends only on the generator and its seed.
class ARandomNumberGenerator
{
public:
    // Seed value = current calendar time in seconds.
    ARandomNumberGenerator();
    explicit ARandomNumberGenerator(int seedValue);
    virtual ~ARandomNumberGenerator() = default;

    // Seeds with the 32-bit FNV-1a hash of the text's bytes.
    virtual void seed(const std::string& text);
    // The base only stores the value; generators also reset their state.
    virtual void seed(int value);

    // A number in [min, max - 1] (min when min == max); always one draw.
    // Throws std::invalid_argument when min > max (after the draw).
    virtual int randInt(int min, int max);

    // The next raw number.
    virtual int next() = 0;

    // A float in [0, 1], both ends included; one draw.
    virtual float randFloat();

    virtual int operator()();

    int getSeed() const;

    // One key with a probability proportional to its weight, walking the
    // map in key order; one draw. Throws std::invalid_argument when the
    // weights sum to 0 (the draw has then been made).
    template<typename Key>
    Key pickWeighted(const std::map<Key, unsigned>& weights)
    {
        std::uint32_t total = 0;
        for (const auto& entry : weights)
            total += entry.second;
        const int v = next();
        if (total == 0)
            throw std::invalid_argument("pickWeighted: the weights sum to 0");
        const std::uint32_t r = magnitude(v) % total;
        std::uint32_t sum = 0;
        for (const auto& entry : weights)
        {
            if (sum + entry.second > r)
                return entry.first;
            sum += entry.second;
        }
        return weights.rbegin()->first;
    }

    std::string pickWeightedName(const std::map<std::string, unsigned>& weights)
    {
        return pickWeighted<std::string>(weights);
    }

protected:
    // |v| without overflow: the most negative value counts as 2^31.
    static std::uint32_t magnitude(int v)
    {
        return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    }

    int _seed;
};
