#include "AudioVolume.h"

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
    if (end == begin)
    {
        Logger::instance().error("korvane.cfg: Audio/{} is not a number ('{}')", key, text.substr(0, 32));
        return 0.0f;
    }
    return value;
}
}  // namespace

float audioVolume(const Config& config, const std::string& channelKey)
{
    if (config.get("Audio", "Muted") != "No")
        return 0.0f;
    return readLevel(config, "MasterVolume") * readLevel(config, channelKey) / 100.0f;
}
