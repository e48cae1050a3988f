// The real server program on loopback under attack from one host (the
// attack client on 127.0.0.2) while honest bots on 127.0.0.1 play.
#include "AttackClient.h"
#include "Protocol.h"
#include "ServerFixture.h"
#include "CountOf.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unordered_map>
#include <utility>

using namespace ServerTests;

namespace
{
// Two different logins that get the same player id: a birthday search over
// short logins, as an attacker would run it.
std::pair<std::string, std::string> loginsWithOneId()
{
    std::unordered_map<std::uint32_t, std::string> seen;
    for (std::uint64_t n = 0;; ++n)
    {
        const std::string login = "p" + std::to_string(n);
        const auto [it, inserted] = seen.emplace(playerIdOf(login), login);
        if (!inserted)
            return {it->second, login};
    }
}

std::size_t longestLine(const std::string& text)
{
    std::istringstream lines(text);
    std::size_t longest = 0;
    for (std::string line; std::getline(lines, line);)
        longest = std::max(longest, line.size());
    return longest;
}

class Attack : public ServerFixture
{
protected:
    std::string log() const { return readFile(server.serverFolder() + "/server.log"); }
};
} // namespace

TEST_F(Attack, LoginWithATakenIdIsRefusedAndLeavesNoGhost)
{
    const auto [first, second] = loginsWithOneId();
    ASSERT_NE(first, second);
    ASSERT_EQ(playerIdOf(first), playerIdOf(second));

    startServer("[Game]\nMaxPlayerCount=4\nMinPlayerCount=2\nSecondsBeforeGameStart=1\n");
    Bot& victim = addBot(botNamed(first));
    const std::uint32_t victimId = admitted(victim);

    AttackClient attacker;
    ASSERT_TRUE(attacker.connect(port, 2));
    attacker.authenticate(0, second);
    ASSERT_TRUE(AttackClient::waitUntil([&] { return !attacker.authErrors().empty(); }, 10s));
    EXPECT_EQ(attacker.authErrors(), std::vector<int>{1});
    EXPECT_TRUE(attacker.admissions().empty());

    // No ghost holds the lobby: the second honest player makes two and the
    // race starts; the attacker goes on trying during the race.
    Bot& other = addBot(botNamed("other", BotOptions::Driving::Idle));
    admitted(other);
    const auto racing = victim.waitFor(BotEvent::WarmUpTime, 20s);
    ASSERT_TRUE(racing) << server.output();
    attacker.authenticate(1, second);
    EXPECT_TRUE(victim.waitUntil([&](const std::vector<BotEvent>&) { return victim.now() > racing->time + 3.0; },
                                 10s));
    EXPECT_LT(longestPositionGap(victim.events(), victimId, racing->time, racing->time + 3.0), 0.1);
    EXPECT_EQ(victim.count(BotEvent::PlayerJoined), 1u); // only the other honest player
    EXPECT_TRUE(attacker.admissions().empty());
}

TEST_F(Attack, LoginsMustBeNamesThatFitOnAScreen)
{
    startServer("[Game]\nMaxPlayerCount=8\nMinPlayerCount=8\n");
    std::string widest;
    for (int i = 0; i < 32; ++i)
        widest += "\xc3\xa9"; // 32 characters in 64 bytes

    // One character and 128 bytes that only continue it: 129 bytes.
    const std::string longest = "a" + std::string(128, '\x80');
    const std::string logins[] = {"", std::string(33, 'm'), widest + "e", longest};

    AttackClient attacker;
    ASSERT_TRUE(attacker.connect(port, std::size(logins)));
    for (std::size_t i = 0; i < std::size(logins); ++i)
        attacker.authenticate(i, logins[i]);
    // From another address: one address has room for four connections
    // awaiting admission.
    AttackClient huge("127.0.0.4");
    ASSERT_TRUE(huge.connect(port));
    huge.authenticate(0, std::string(200 * 1024, 'x'));
    // An empty login and one over 32 characters or 128 bytes are invalid
    // credentials (3).
    ASSERT_TRUE(AttackClient::waitUntil([&] { return attacker.authErrors().size() >= 4; }, 10s));
    EXPECT_EQ(attacker.authErrors(), (std::vector<int>{3, 3, 3, 3}));
    // 32 characters are admitted.
    AttackClient widestName("127.0.0.3");
    ASSERT_TRUE(widestName.connect(port));
    widestName.authenticate(0, widest);
    ASSERT_TRUE(AttackClient::waitUntil([&] { return widestName.admissions().size() == 1; }, 10s));

    // An honest player still joins and learns the widest name.
    Bot& honest = addBot(botNamed("honest"));
    admitted(honest);
    const auto players = honest.events(BotEvent::AuthSuccess)[0].players;
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players.begin()->second, widest);
    EXPECT_TRUE(attacker.admissions().empty());
    EXPECT_TRUE(huge.admissions().empty()); // the 200 KB login was never admitted
    EXPECT_LT(longestLine(log()), 512u);
}

TEST_F(Attack, IdleAndVanishedPeersCannotFillTheServer)
{
    startServer("[Game]\nMaxPlayerCount=8\nMinPlayerCount=8\n");
    // Connection requests from hosts that vanish right after, then
    // connections that never authenticate, from four addresses.
    AttackClient::connectAndVanish("127.0.0.2", port, 40);
    std::vector<std::unique_ptr<AttackClient>> idle;
    for (const char* source : {"127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"})
    {
        idle.push_back(std::make_unique<AttackClient>(source));
        idle.back()->connect(port, 8, 0ms);
    }
    // No address holds more than four connections awaiting admission.
    for (const auto& attacker : idle)
    {
        EXPECT_TRUE(AttackClient::waitUntil([&] { return attacker->openConnections() >= 4; }, 5s));
        EXPECT_EQ(attacker->openConnections(), 4u);
    }

    Bot& honest = addBot(botNamed("honest"));
    admitted(honest);

    // Unauthenticated connections are closed about 10 s after they opened.
    for (const auto& attacker : idle)
        EXPECT_TRUE(AttackClient::waitUntil([&] { return attacker->openConnections() == 0; }, 15s));
}

TEST_F(Attack, FloodOfRequestsThatAreNeverAcknowledged)
{
    startServer("[Game]\nMaxPlayerCount=2\nMinPlayerCount=2\nSecondsBeforeGameStart=1\n");
    AttackClient lobbyFlood;
    ASSERT_TRUE(lobbyFlood.connect(port));
    lobbyFlood.stopAcknowledging();
    lobbyFlood.requestInformations(20000);

    // Honest players join at once and race while another flood runs.
    Bot& alice = addBot(botNamed("alice"));
    Bot& bob = addBot(botNamed("bob", BotOptions::Driving::Idle));
    const std::uint32_t aliceId = admitted(alice);
    const std::uint32_t bobId = admitted(bob);
    const auto racing = alice.waitFor(BotEvent::WarmUpTime, 20s);
    ASSERT_TRUE(racing) << server.output();
    AttackClient raceFlood("127.0.0.3");
    ASSERT_TRUE(raceFlood.connect(port));
    raceFlood.stopAcknowledging();
    const double floodStart = alice.now();
    raceFlood.requestInformations(20000);
    ASSERT_TRUE(alice.waitUntil([&](const std::vector<BotEvent>&) { return alice.now() > floodStart + 3.0; }, 10s));
    for (const std::uint32_t id : {aliceId, bobId})
        EXPECT_LT(longestPositionGap(alice.events(), id, floodStart, floodStart + 3.0), 0.1) << id;
    EXPECT_GT(positionRate(alice.events(), aliceId, floodStart, floodStart + 3.0), 15.0);
    // Nor does the flood flood the log: the transport's fault lines are bounded.
    EXPECT_LE(countOf(log(), "[Network]"), 20u);
}

TEST_F(Attack, RaceStartDoesNotStallTheLoop)
{
    startServer("[Game]\nMaxPlayerCount=2\nMinPlayerCount=2\nSecondsBeforeGameStart=1\n");
    // A connection that measures how long the server's loop takes to
    // acknowledge it, across the race start (within its 10 s to authenticate).
    AttackClient probe;
    ASSERT_TRUE(probe.connect(port));
    probe.startProbing(0, 5ms);

    Bot& alice = addBot(botNamed("alice"));
    Bot& bob = addBot(botNamed("bob", BotOptions::Driving::Idle));
    const std::uint32_t aliceId = admitted(alice);
    admitted(bob);
    const auto started = alice.waitFor(BotEvent::GameStarted, 10s);
    ASSERT_TRUE(started) << server.output();
    const auto racing = alice.waitFor(BotEvent::WarmUpTime, 10s);
    ASSERT_TRUE(racing) << server.output();
    EXPECT_LT(probe.longestAcknowledgement(), 50ms);

    // The position stream flows from its first message on.
    ASSERT_TRUE(alice.waitUntil([&](const std::vector<BotEvent>&) { return alice.now() > racing->time + 2.0; }, 10s));
    EXPECT_LT(longestPositionGap(alice.events(), aliceId, started->time, racing->time + 2.0), 0.1);
}
