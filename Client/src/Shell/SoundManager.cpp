#include "SoundManager.h"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include "AudioVolume.h"
#include "Logger/Logger.h"
#include "Utils.h"

SoundManager::SoundManager()
    : _defaults(new sf::Sound)
{
    for (auto& voice : _voices)
        voice.reset(new sf::Sound);
}

SoundManager::~SoundManager()
{
    // Voices reference the buffers: stop them before the buffers go.
    for (auto& voice : _voices)
        voice.reset();
}

void SoundManager::addSound(const std::string& name, const std::string& path)
{
    std::unique_ptr<sf::SoundBuffer> buffer(new sf::SoundBuffer);
    if (!buffer->loadFromFile(executableDirPath(path)))
    {
        Logger::instance().error("Cannot load the sound {} from {}", name, path);
        return;
    }
    // A buffer still used by a voice must not be replaced under it.
    auto old = _buffers.find(name);
    if (old != _buffers.end())
    {
        for (auto& voice : _voices)
        {
            if (voice->getBuffer() == old->second.get())
                voice.reset(new sf::Sound);
        }
    }
    _buffers[name] = std::move(buffer);
}

void SoundManager::play(const std::string& name, bool overlap, bool relative, float x, float y, float z)
{
    if (_disabled)
        return;
    auto found = _buffers.find(name);
    if (found == _buffers.end())
        return;
    const sf::SoundBuffer* buffer = found->second.get();
    if (!overlap)
    {
        for (const auto& voice : _voices)
        {
            if (voice->getStatus() == sf::Sound::Playing && voice->getBuffer() == buffer)
                return;
        }
    }
    for (auto& voice : _voices)
    {
        if (voice->getStatus() == sf::Sound::Playing)
            continue;
        // Every property back at the library's defaults, so nothing set for
        // an earlier effect carries over; the voice keeps its OpenAL source.
        *voice = *_defaults;
        voice->setBuffer(*buffer);
        voice->setVolume(_volume);
        voice->setPosition(x, y, z);
        voice->setMinDistance(100.0f);
        voice->setRelativeToListener(relative);
        voice->play();
        ++_started;
        return;
    }
    // All 24 voices busy: the sound is dropped.
}

void SoundManager::applyVolume(const Config& config)
{
    _volume = audioVolume(config, "EffectsVolume");
}

int SoundManager::playingVoices() const
{
    int playing = 0;
    for (const auto& voice : _voices)
    {
        if (voice->getStatus() == sf::Sound::Playing)
            ++playing;
    }
    return playing;
}
