/*
 * Reads the seed digit by digit into a 64-bit value, so that a number too large for 32 bits is
 * noticed before it is narrowed.
 */
#include "SeedText.h"

#include <cctype>
#include <cstdint>

std::optional<unsigned> parseSeedText(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const size_t digits = at;
    std::uint64_t value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
    {
        value = value * 10 + static_cast<std::uint64_t>(text[at++] - '0');
        // Checked after each digit: the value never exceeds 4294967295 before the next
        // multiplication, which therefore cannot overflow.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (at == digits)
        return std::nullopt;
    const auto seed = static_cast<std::uint32_t>(value);
    return negative ? static_cast<unsigned>(0u - seed) : static_cast<unsigned>(seed);
}
