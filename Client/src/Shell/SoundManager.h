#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

class Config;
namespace sf
{
class Sound;
class SoundBuffer;
}

// Named sound effects decoded once at start-up and played over a fixed pool
// of 24 voices, flat at the listener or placed in the scene.
class SoundManager
{
public:
    static constexpr int VoiceCount = 24;

    SoundManager();
    ~SoundManager();

    // Loads the file (relative to the program's folder); a file that does not
    // load leaves the name undefined.
    void addSound(const std::string& name, const std::string& path);
    void play(const std::string& name, bool overlap, bool relative, float x, float y, float z);
    void applyVolume(const Config& config);
    void disable() { _disabled = true; }
    void enable() { _disabled = false; }

    float getVolume() const { return _volume; }
    bool hasSound(const std::string& name) const { return _buffers.count(name) != 0; }
    int playingVoices() const;
    // How many effects have been started so far (a short one may be over
    // before anyone asks whether it plays).
    unsigned long startedSounds() const { return _started; }

private:
    std::map<std::string, std::unique_ptr<sf::SoundBuffer>> _buffers;
    std::array<std::unique_ptr<sf::Sound>, VoiceCount> _voices;
    // An untouched sound: what a voice is reset to before each effect.
    std::unique_ptr<sf::Sound> _defaults;
    float _volume = 0.0f;
    bool _disabled = false;
    unsigned long _started = 0;
};
