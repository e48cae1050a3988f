#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Game server ports as the player types them and as the settings and the
// web service's list carry them. Only 1 to 65535 is a port to connect to.

// What the port field admits while typing: the empty text, or a port in
// decimal without a sign, blanks or leading zeros. Every prefix of such a
// text is one too, so the field can be filled digit by digit.
bool isPortText(const std::string& text);

// The port a text names (the form isPortText admits), or none.
std::optional<uint16_t> parsePort(const std::string& text);

// The port a list entry's number names, or none outside 1..65535.
std::optional<uint16_t> validPort(long value);
