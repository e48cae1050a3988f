/*
 * Gives typed access to the settings, which are kept as text in the configuration file. Every read
 * looks the text up again, with the entry's default as fallback, and converts it on the spot. The
 * player limits build on the integer reads and are clamped so that they agree with each other.
 */
#include "ServerConfig.h"

#include "LogText.h"
#include "Logger/Logger.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

bool parseLeadingInt(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    // "12abc" gives 12, while "abc" leaves end at begin and fails. On failure the caller's value
    // is untouched.
    if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// ServerConfigKey values index this table, so its rows must keep the order of the enum.
ServerConfig::ServerConfig(const std::string& path)
    : file(path),
      entries{{
          {"Game", "SecondsBeforeGameStart", "5", 0},
          {"Game", "MaxPlayerCount", "10", 0},
          {"Game", "MinPlayerCount", "2", 1},
          {"Server", "Port", "7896", 0},
          {"Server", "RequireAuthentification", "false", 0},
          {"Server", "RegisterOnZelk", "false", 0},
          {"Server", "Name", "Test Server", 0},
          {"Server", "MOTD", "Welcome to the debugging server", 0},
          {"Server", "Address", "", 0},
      }}
{
}

bool ServerConfig::load()
{
    return file.load();
}

void ServerConfig::writeDefaults()
{
    for (const Entry& e : entries)
        file.set(e.section, e.key, e.defaultValue);
    file.save();
}

const std::string& ServerConfig::getString(ServerConfigKey key) const
{
    const Entry& e = entries[key];
    return file.get(e.section, e.key, e.defaultValue);
}

int ServerConfig::getInt(ServerConfigKey key) const
{
    const std::string& text = getString(key);
    int value = 0;
    if (parseLeadingInt(text, value))
        return value;

    const Entry& e = entries[key];
    if (!reported[key])
    {
        reported[key] = true;
        Logger::instance().error("{}: {} in section [{}] is not a number (\"{}\"), using {}",
                                 file.getPath(), e.key, e.section, escapeForLog(text), e.minimum);
    }
    // Unreadable text gives the minimum, not the default: "two" for MinPlayerCount yields 1, not
    // 2.
    return e.minimum;
}

int ServerConfig::getInt(ServerConfigKey key, int minimum) const
{
    return std::max(getInt(key), minimum);
}

bool ServerConfig::getBool(ServerConfigKey key) const
{
    const std::string& text = getString(key);
    return text == "true" || text == "1";
}

unsigned ServerConfig::getMaxPlayerCount() const
{
    // The floor of 0 must come before the cast: -1 as unsigned would be huge and end up as 8
    // instead of 0. The default of 10 gives 8.
    const unsigned configured = static_cast<unsigned>(getInt(MaxPlayerCount, 0));
    return std::min(configured, MaxRacers);
}

unsigned ServerConfig::getMinPlayerCount() const
{
    const unsigned configured = static_cast<unsigned>(getInt(MinPlayerCount, 1));
    // Waiting for more players than the server admits would wait forever.
    return std::min(configured, std::max(1u, getMaxPlayerCount()));
}

void ServerConfig::dump() const
{
    file.dump();
}
