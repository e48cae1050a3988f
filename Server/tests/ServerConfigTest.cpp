/*
 * Checks how server settings are read from and written to a configuration file, and how text is
 * made fit for the log. The fixture gives each test a file path of its own; a test writes text
 * there, loads it through ConfigFile or ServerConfig and compares what the getters return. An
 * absent key gives the setting's default, while a number that cannot be read gives the minimum.
 * The player count getters apply further limits. The last test needs no file.
 */
#include "ConfigFile.h"
#include "LogText.h"
#include "DefaultServerConf.h"
#include "ServerConfig.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
std::string readFile(const std::string& path)
{
    // Binary mode keeps line endings as they are, which the byte-for-byte comparison needs. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    // Truncation lets one test write several cases to the same path. The stream closes on return,
    // before any load follows.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class ServerConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = userDataPath(std::string("conf-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                ".conf",
                            "KorvaneServer");
        // A file left by an interrupted run would make load() succeed where a test expects it to
        // fail.
        std::remove(path.c_str());
    }
    void TearDown() override { std::remove(path.c_str()); }

    ServerConfig loaded(const std::string& text)
    {
        writeFile(path, text);
        ServerConfig config(path);
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
        EXPECT_TRUE(config.load());
        return config;
    }

    std::string path;
};
} // namespace

TEST_F(ServerConfigTest, WriteDefaultsProducesTheExactFile)
{
    ServerConfig config(path);
    EXPECT_FALSE(config.load());
    config.writeDefaults();
    EXPECT_EQ(readFile(path), DefaultServerConf);

    ServerConfig reread(path);
    ASSERT_TRUE(reread.load());
    // The minimums passed here all differ from the expected values, so a number that could not be
    // read back would show up as 0 or 1.
    EXPECT_EQ(reread.getInt(SecondsBeforeGameStart, 0), 5);
    EXPECT_EQ(reread.getInt(MaxPlayerCount, 0), 10);
    EXPECT_EQ(reread.getInt(MinPlayerCount, 1), 2);
    EXPECT_EQ(reread.getInt(Port, 0), 7896);
    EXPECT_FALSE(reread.getBool(RequireAuthentification));
    EXPECT_FALSE(reread.getBool(RegisterOnZelk));
    EXPECT_EQ(reread.getString(Name), "Test Server");
    EXPECT_EQ(reread.getString(MOTD), "Welcome to the debugging server");
    EXPECT_EQ(reread.getString(Address), "");
}

TEST_F(ServerConfigTest, MissingFileGivesDefaults)
{
    ServerConfig config(path);
    EXPECT_FALSE(config.load());
    EXPECT_EQ(config.getInt(Port, 0), 7896);
    EXPECT_EQ(config.getString(Name), "Test Server");
    // The default is 10, as DefaultServerConf shows, but this getter caps it at 8.
    EXPECT_EQ(config.getMaxPlayerCount(), 8u);
}

TEST_F(ServerConfigTest, LineRules)
{
    ConfigFile file(path);
    writeFile(path, "a=1\n"            // before any header: the empty section
                    "[S]\n"
                    "k=1\n"            // three characters: stored
                    "x=\n"             // two characters: skipped
                    "=5\n"             // two characters: skipped
                    "# c=3\n"          // comment
                    "noequals\n"
                    "[open=no\n"       // no closing bracket, but a '=': a key
                    "v=a=b\n"
                    "e=\n"
                    "dup=1\n"
                    "dup=2\n"
                    " sp = 3 \n"
                    "[]\n"             // too short: still in S
                    "after=1\n"
                    "[T]\n"
                    "win=1\r\n");
    ASSERT_TRUE(file.load());
    // A named string, because the last check compares addresses: for a missing section get()
    // returns a reference to the caller's own fallback.
    const std::string none = "<none>";
    EXPECT_EQ(file.get("", "a", none), "1");
    EXPECT_EQ(file.get("S", "k", none), "1");
    EXPECT_EQ(file.get("S", "x", none), none);
    EXPECT_EQ(file.get("S", "", none), none);
    EXPECT_EQ(file.get("S", "# c", none), none);
    EXPECT_EQ(file.get("S", "[open", none), "no");
    EXPECT_EQ(file.get("S", "v", none), "a=b");
    EXPECT_EQ(file.get("S", "dup", none), "2");
    EXPECT_EQ(file.get("S", " sp ", none), " 3 ");
    EXPECT_EQ(file.get("S", "after", none), "1");
    EXPECT_EQ(file.get("T", "win", none), "1");
    EXPECT_EQ(&file.get("Q", "k", none), &none);
}

TEST_F(ServerConfigTest, EmptyValueIsStored)
{
    ConfigFile file(path);
    // "Address=" is long enough to be stored, unlike "x=" in LineRules, so its empty value wins
    // over the fallback.
    writeFile(path, "[Server]\nAddress=\n");
    ASSERT_TRUE(file.load());
    EXPECT_EQ(file.get("Server", "Address", "x"), "");
}

TEST_F(ServerConfigTest, TypedReads)
{
    struct Case
    {
        const char* file;
        ServerConfigKey key;
        int minimum;
        int expected;
    };
    // A value below the minimum is raised to it, -4 to 1, and text after the leading digits is
    // ignored. A key in the wrong section counts as absent and gives the default 7896, not the
    // minimum. getInt sets no upper limit on a port.
    const Case cases[] = {
        {"[Game]\nMinPlayerCount=0\n", MinPlayerCount, 1, 1},
        {"[Game]\nMinPlayerCount=-4\n", MinPlayerCount, 1, 1},
        {"[Game]\nMaxPlayerCount=-1\n", MaxPlayerCount, 0, 0},
        {"[Game]\nSecondsBeforeGameStart=12 seconds\n", SecondsBeforeGameStart, 0, 12},
        {"[Game]\nSecondsBeforeGameStart=  +7\n", SecondsBeforeGameStart, 0, 7},
        {"[Server]\nPort = 8000\n", Port, 0, 7896},          // the key is "Port "
        {"[Server]\nPort=70000\n", Port, 0, 70000},
        {"Port=8000\n", Port, 0, 7896},                      // empty section
        // Unreadable numbers fall back to the minimum.
        {"[Server]\nPort=abc\n", Port, 0, 0},
        {"[Game]\nMinPlayerCount=two\n", MinPlayerCount, 1, 1},
        {"[Game]\nMaxPlayerCount=99999999999\n", MaxPlayerCount, 0, 0},
        {"[Game]\nSecondsBeforeGameStart=\n", SecondsBeforeGameStart, 0, 0},
        {"[Game]\nSecondsBeforeGameStart=-\n", SecondsBeforeGameStart, 0, 0},
    };
    for (const Case& c : cases)
    {
        ServerConfig config = loaded(c.file);
        EXPECT_EQ(config.getInt(c.key, c.minimum), c.expected) << c.file;
    }
}

TEST_F(ServerConfigTest, UnreadableNumberFallsBackToTheSettingsMinimum)
{
    ServerConfig config = loaded("[Game]\nMinPlayerCount=lots\n");
    // Without a minimum argument the setting's own is used, 1 for MinPlayerCount.
    EXPECT_EQ(config.getInt(MinPlayerCount), 1);
    EXPECT_EQ(config.getInt(MinPlayerCount), 1);

    const std::string log = readFile(userDataPath("server.log", "KorvaneServer"));
    EXPECT_NE(log.find("MinPlayerCount in section [Game] is not a number (\"lots\"), using 1"), std::string::npos);
}

TEST_F(ServerConfigTest, Booleans)
{
    // Case matters, and a trailing space is part of the value, so "true " is false.
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"true", true}, {"TRUE", false}, {"True", false},
        {"yes", false}, {"0", false}, {"", false}, {"true ", false},
    };
    for (const auto& [text, expected] : cases)
    {
        ServerConfig config = loaded(std::string("[Server]\nRegisterOnZelk=") + text + "\n");
        EXPECT_EQ(config.getBool(RegisterOnZelk), expected) << '"' << text << '"';
    }
}

TEST_F(ServerConfigTest, AdmittedPlayersAreCappedAtTheStartPositions)
{
    EXPECT_EQ(loaded("[Game]\nMaxPlayerCount=3\n").getMaxPlayerCount(), 3u);
    EXPECT_EQ(loaded("[Game]\nMaxPlayerCount=8\n").getMaxPlayerCount(), 8u);
    // Cut to 16 bits, 65536 would be 0; the result 8 shows that the cap sees the full number.
    EXPECT_EQ(loaded("[Game]\nMaxPlayerCount=65536\n").getMaxPlayerCount(), 8u);
    EXPECT_EQ(loaded("[Game]\nMaxPlayerCount=0\n").getMaxPlayerCount(), 0u);
    EXPECT_EQ(loaded("[Game]\nMaxPlayerCount=-3\n").getMaxPlayerCount(), 0u);

    // The lobby never waits for more players than it admits.
    EXPECT_EQ(loaded("[Game]\nMinPlayerCount=10\nMaxPlayerCount=10\n").getMinPlayerCount(), 8u);
    EXPECT_EQ(loaded("[Game]\nMinPlayerCount=3\n").getMinPlayerCount(), 3u);
    EXPECT_EQ(loaded("[Game]\nMinPlayerCount=0\n").getMinPlayerCount(), 1u);
    EXPECT_EQ(loaded("[Game]\nMinPlayerCount=8\nMaxPlayerCount=3\n").getMinPlayerCount(), 3u);
    // The two limits conflict here: the cap alone would give 0, but the floor of 1 wins.
    EXPECT_EQ(loaded("[Game]\nMinPlayerCount=2\nMaxPlayerCount=0\n").getMinPlayerCount(), 1u);
}

TEST(ServerLogText, EscapesControlCharactersAndBackslashes)
{
    EXPECT_EQ(escapeForLog("alice"), "alice");
    EXPECT_EQ(escapeForLog("a\r\nFAKE line"), "a\\r\\nFAKE line");
    // The length is given because a plain literal would end at the zero byte.
    EXPECT_EQ(escapeForLog(std::string("x\0y", 3)), "x\\x00y");
    EXPECT_EQ(escapeForLog("t\tb\\\x1b\x7f"), "t\\tb\\\\\\x1b\\x7f");
    EXPECT_EQ(escapeForLog("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");

    // Text from another host: a bounded prefix, escaped, and its length.
    EXPECT_EQ(boundedForLog("alice", 5), "alice");
    EXPECT_EQ(boundedForLog("alice!", 5), "alice... (6 bytes)");
    // Without a bound, 64 bytes are kept. The newline lies beyond them, so nothing is escaped and
    // the size is 64 + 18 = 82.
    EXPECT_EQ(boundedForLog(std::string(200000, 'x') + "\n").size(), 64u + std::string("... (200001 bytes)").size());
}
