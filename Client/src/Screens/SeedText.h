#pragma once

#include <optional>
#include <string>

// The track seed a player typed, read as an unsigned 32-bit decimal number
// the way stream extraction reads one: leading blanks skipped, an optional
// sign (a minus negates modulo 2^32), then the digits up to the first
// character that is not one; the rest is ignored ("12ab" is 12, " 7" is 7,
// "0x10" is 0, "-1" is 4294967295). Nothing when no digit follows or the
// number is above 4294967295.
std::optional<unsigned> parseSeedText(const std::string& text);
