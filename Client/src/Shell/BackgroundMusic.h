#pragma once

#include <string>

class Config;

// One looping music track at a time, streamed from a file.
class BackgroundMusic
{
public:
    virtual ~BackgroundMusic() {}

    // Volume from the "Audio" settings: MasterVolume x MusicVolume / 100, 0 unless Muted is exactly "No".
    virtual void applyVolume(const Config& config) = 0;
    // Path relative to the program's folder; false when the file cannot be opened.
    virtual bool open(const std::string& path) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;  // 0 to 100
};
