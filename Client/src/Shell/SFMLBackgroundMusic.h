/*
 * Declares the SFML player behind the BackgroundMusic interface, keeping SFML's audio header out
 * of its includers.
 */
#pragma once

#include <memory>

#include "BackgroundMusic.h"

namespace sf
{
class Music;
}

// Music streamed by SFML's audio module.
class SFMLBackgroundMusic : public BackgroundMusic
{
public:
    SFMLBackgroundMusic();
    // Defined in the .cpp, because unique_ptr needs the complete sf::Music to delete it.
    ~SFMLBackgroundMusic() override;

    void applyVolume(const Config& config) override;
    bool open(const std::string& path) override;
    void play() override;
    void stop() override;
    void setVolume(float volume) override;

private:
    std::unique_ptr<sf::Music> _music;
};
