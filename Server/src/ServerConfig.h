#pragma once

#include "ConfigFile.h"

#include <array>
#include <string>

// Index of each setting of server.conf.
enum ServerConfigKey
{
    SecondsBeforeGameStart = 0,
    MaxPlayerCount,
    MinPlayerCount,
    Port,
    RequireAuthentification,
    RegisterOnZelk,
    Name,
    MOTD,
    Address,
    ServerConfigKeyCount
};

// The server's settings: server.conf in the server's per-user folder.
class ServerConfig
{
public:
    // A track has eight start positions: the server never admits more racers.
    static constexpr unsigned MaxRacers = 8;

    explicit ServerConfig(const std::string& path);

    bool load();
    // Sets every setting to its default, then writes the file.
    void writeDefaults();

    const std::string& getString(ServerConfigKey key) const;
    // Base-10 leading number of the text. A text that holds no number (or one
    // out of the int range) gives the setting's minimum, with a logged error.
    int getInt(ServerConfigKey key) const;
    // getInt raised to minimum when smaller.
    int getInt(ServerConfigKey key, int minimum) const;
    // True exactly for "true" and "1".
    bool getBool(ServerConfigKey key) const;

    // The number of players the server admits and announces: MaxPlayerCount,
    // capped at the start positions of a track.
    unsigned getMaxPlayerCount() const;
    // The number of players the lobby waits for: MinPlayerCount (at least 1),
    // capped at getMaxPlayerCount so that a full server still races.
    unsigned getMinPlayerCount() const;

    void dump() const;

    const std::string& getPath() const { return file.getPath(); }

private:
    struct Entry
    {
        std::string section;
        std::string key;
        std::string defaultValue;
        int minimum;
    };

    ConfigFile file;
    std::array<Entry, ServerConfigKeyCount> entries;
    // Each unreadable number is reported once, not on every read.
    mutable std::array<bool, ServerConfigKeyCount> reported{};
};

// Parses a whole base-10 int the way the standard string-to-int conversion
// does (leading blanks, optional sign, digits; the first other character ends
// the number). False when there is no number or it does not fit.
bool parseLeadingInt(const std::string& text, int& value);
