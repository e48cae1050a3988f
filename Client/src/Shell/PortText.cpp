/*
 * Checks port texts by parsing them, so what may be typed and what parses cannot drift apart.
 */
#include "PortText.h"

bool isPortText(const std::string& text)
{
    return text.empty() || parsePort(text).has_value();
}

std::optional<uint16_t> parsePort(const std::string& text)
{
    // Five digits at most keep the value within 99999, so the sum cannot overflow; "70000" gets
    // through to validPort, which rejects it.
    if (text.empty() || text.size() > 5 || text[0] == '0')
        return std::nullopt;
    long value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return validPort(value);
}

std::optional<uint16_t> validPort(long value)
{
    if (value < 1 || value > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}
