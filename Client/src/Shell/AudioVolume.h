#pragma once

#include <string>

class Config;

// MasterVolume x <channel> / 100 from the "Audio" section, or 0 when "Muted"
// is anything but exactly "No". A value that is not a number counts as 0.
float audioVolume(const Config& config, const std::string& channelKey);
