/*
 * Turns text into a form that stays on one log line, escaping byte by byte and optionally cutting
 * long input first.
 */
#include "LogText.h"

#include <cstdio>

std::string escapeForLog(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        // As unsigned, UTF-8 bytes from 0x80 up are not below 0x20 and pass unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7f)
            {
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\x%02x", u);
                out += buf;
            }
            else
                out += c;
        }
    }
    return out;
}

std::string boundedForLog(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return escapeForLog(text);
    // Cutting before escaping keeps escapes whole, though the result may exceed the limit.
    return escapeForLog(text.substr(0, limit)) + "... (" + std::to_string(text.size()) + " bytes)";
}
