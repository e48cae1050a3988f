/*
 * Plays one looping track through an sf::Music owned by this object; open a file before calling
 * play.
 */
#include "SFMLBackgroundMusic.h"

#include <SFML/Audio/Music.hpp>

#include "AudioVolume.h"
#include "Logger/Logger.h"
#include "Utils.h"

SFMLBackgroundMusic::SFMLBackgroundMusic()
    : _music(new sf::Music)
{
}

SFMLBackgroundMusic::~SFMLBackgroundMusic() {}

void SFMLBackgroundMusic::applyVolume(const Config& config)
{
    setVolume(audioVolume(config, "MusicVolume"));
}

bool SFMLBackgroundMusic::open(const std::string& path)
{
    // The path is resolved through executableDirPath, while the log shows it as the caller gave
    // it.
    if (_music->openFromFile(executableDirPath(path)))
        return true;
    Logger::instance().error("Cannot open the music {}", path);
    return false;
}

void SFMLBackgroundMusic::play()
{
    // sf::Music does not loop by default, so without this the track would end after one pass.
    _music->setLoop(true);
    _music->play();
}

void SFMLBackgroundMusic::stop()
{
    _music->stop();
}

void SFMLBackgroundMusic::setVolume(float volume)
{
    _music->setVolume(volume);
}
