/*
 * Computes the playback volume of an audio channel by scaling two settings read as text, with mute
 * and unreadable numbers both giving silence.
 */
#include "AudioVolume.h"

#include <cmath>
#include <cstdlib>

#include "Config.h"
#include "Logger/Logger.h"

namespace
{
float readLevel(const Config& config, const std::string& key)
{
    const std::string text = config.get("Audio", key);
    const char* begin = text.c_str();
    char* end = nullptr;
    float value = std::strtof(begin, &end);
    // "nan" and "inf" parse too, but no volume can be made of them.
    if (end == begin || !std::isfinite(value))
    {
        Logger::instance().error("korvane.cfg: Audio/{} is not a number ('{}')", key, text.substr(0, 32));
        return 0.0f;
    }
    return value;
}
}  // namespace

float audioVolume(const Config& config, const std::string& channelKey)
{
    // A missing Muted key reads as empty text, so it silences too.
    if (config.get("Audio", "Muted") != "No")
        return 0.0f;
    // Both levels are percentages: 50 and 40 give 20.
    return readLevel(config, "MasterVolume") * readLevel(config, channelKey) / 100.0f;
}
