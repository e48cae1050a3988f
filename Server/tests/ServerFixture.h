#pragma once

// The real server program on loopback with honest bots: what the process
// tests share.

#include "Bot.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ServerTests
{
using namespace std::chrono_literals;
using KorvaneBot::Bot;
using KorvaneBot::BotEvent;
using KorvaneBot::BotOptions;

// The id the server gives a login: 64-bit FNV-1a of its bytes, folded to 32.
inline std::uint32_t playerIdOf(const std::string& name)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : name)
    {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h);
}

inline BotOptions botNamed(const std::string& login, BotOptions::Driving driving = BotOptions::Driving::Autopilot)
{
    BotOptions options;
    options.login = login;
    options.driving = driving;
    return options;
}

class ServerFixture : public ::testing::Test
{
protected:
    // Starts the server with `config` (none: no file) on a free port.
    void startServer(const std::string& config)
    {
        if (!config.empty())
            server.writeConfig(config);
        ASSERT_TRUE(server.startOnFreePort()) << server.output();
        port = static_cast<std::uint16_t>(*server.runningPort());
    }

    Bot& addBot(BotOptions options)
    {
        bots.push_back(std::make_unique<Bot>(std::move(options)));
        EXPECT_TRUE(bots.back()->connect("127.0.0.1", port));
        return *bots.back();
    }

    // Waits for the bot's admission and returns its id.
    std::uint32_t admitted(Bot& bot)
    {
        const auto success = bot.waitFor(BotEvent::AuthSuccess, 10s);
        EXPECT_TRUE(success) << bot.login() << " not admitted";
        return success ? static_cast<std::uint32_t>(success->a) : 0;
    }

    void TearDown() override
    {
        bots.clear();
        if (server.running())
        {
            const auto code = server.stop();
            EXPECT_EQ(code, 0) << server.output();
        }
    }

    ServerProcess server;
    std::uint16_t port = 0;
    std::vector<std::unique_ptr<Bot>> bots;
};

// Positions per second of one player between two times, as one bot saw them.
inline double positionRate(const std::vector<BotEvent>& events, std::uint32_t id, double from, double to)
{
    double first = -1.0;
    double last = -1.0;
    std::size_t count = 0;
    for (const BotEvent& e : events)
        if (e.kind == BotEvent::PlayerInformations && e.a == id && e.time >= from && e.time <= to)
        {
            if (first < 0.0)
                first = e.time;
            last = e.time;
            ++count;
        }
    return count > 1 ? static_cast<double>(count - 1) / (last - first) : 0.0;
}

// The longest time in seconds between two positions of one player between
// two times, as one bot saw them; 0 with fewer than two.
inline double longestPositionGap(const std::vector<BotEvent>& events, std::uint32_t id, double from, double to)
{
    double last = -1.0;
    double longest = 0.0;
    for (const BotEvent& e : events)
        if (e.kind == BotEvent::PlayerInformations && e.a == id && e.time >= from && e.time <= to)
        {
            if (last >= 0.0 && e.time - last > longest)
                longest = e.time - last;
            last = e.time;
        }
    return longest;
}
} // namespace ServerTests
