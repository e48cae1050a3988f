/*
 * Checks how settings text becomes values and how values become text again. Most tests write a
 * file, build a Config that reads it, and compare single values, or the whole file after save().
 * They all share the one file at Config::settingsPath(), so the text must be written before the
 * Config is built; later changes to the file are not expected to show in it. Key bindings and
 * video modes are tested through static functions that need no Config object.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "DefaultSettingsFile.h"
#include "Logger/Logger.h"
#include "Shell/Config.h"

namespace
{
// Binary mode keeps the line ends as they are, which the byte-for-byte comparisons rely on. A file
// that does not exist gives an empty string.
std::string readSettings()
{
    std::ifstream in(Config::settingsPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The stream closes on return, so a Config built next reads the complete
// text.
void writeSettings(const std::string& text)
{
    std::ofstream out(Config::settingsPath(), std::ios::binary | std::ios::trunc);
    out << text;
}

// Every test starts without a settings file in the test's own per-user folder.
class ConfigTest : public ::testing::Test
{
protected:
    // The result is ignored, as usually there is no file to remove.
    void SetUp() override { std::remove(Config::settingsPath().c_str()); }
    void TearDown() override { std::remove(Config::settingsPath().c_str()); }

    Logger logger{"client", "Korvane"};
};
}  // namespace

TEST_F(ConfigTest, FirstStartWritesTheDefaultFileByteForByte)
{
    Config config;
    EXPECT_EQ(readSettings(), defaultSettingsFile());
    EXPECT_EQ(config.get("OpenGL Rendering Subsystem", "FSAA"), "0");

    // The second Config reads the file the first one wrote, so equal sections show that the
    // defaults survive writing and reading.
    Config again;
    EXPECT_EQ(again.sections(), config.sections());
}

TEST_F(ConfigTest, APartialFileKeepsEveryOtherDefaultAndIsCompletedBySave)
{
    writeSettings("[Audio]\nMuted=Yes\n");
    Config config;
    EXPECT_EQ(config.get("Audio", "Muted"), "Yes");
    EXPECT_EQ(config.get("Audio", "MasterVolume"), "100");
    EXPECT_EQ(config.get("Graphics", "Skybox"), "Quick");
    EXPECT_EQ(readSettings(), "[Audio]\nMuted=Yes\n") << "reading never writes";

    config.save();
    std::string expected = defaultSettingsFile();
    // "Muted=No" is 8 characters long and is replaced by 9; the rest of the defaults moves along
    // unchanged.
    expected.replace(expected.find("Muted=No"), 8, "Muted=Yes");
    EXPECT_EQ(readSettings(), expected);
}

TEST_F(ConfigTest, SeparatorsTrimmingCommentsAndOrder)
{
    struct Case
    {
        const char* line;
        const char* value;
    };
    // The key itself contains a blank, so a blank alone cannot end it, while "=", ":" and a tab
    // can. Blanks around the key and the value are dropped.
    const Case cases[] = {
        {"Video Mode=1024x768", "1024x768"},
        {"Video Mode : 1024x768", "1024x768"},
        {"Video Mode\t1024x768", "1024x768"},
        {"   Video Mode   =   1024x768   ", "1024x768"},
        {"Video Mode==:1024x768", "1024x768"},  // the run of separators after the key
        {"Video Mode=1024=768", "1024=768"},    // later separators belong to the value
        {"Video Mode=", ""},
    };
    for (const Case& c : cases)
    {
        // The comment, the empty line and the "@" line stand before the tested one, so reading has
        // to get past them to find the value.
        writeSettings(std::string("# a comment\n\n[OpenGL Rendering Subsystem]\n@ignored=1\n") + c.line + "\n");
        Config config;
        EXPECT_EQ(config.get("OpenGL Rendering Subsystem", "Video Mode"), c.value) << c.line;
    }
}

TEST_F(ConfigTest, TheLastLineWinsAndUnknownKeysAreKept)
{
    // [Audio] appears twice and both parts count as one section: the later 20 replaces the 10, and
    // Colour from the first part stays.
    writeSettings("[Audio]\nMusicVolume=10\nColour=blue\n[Graphics]\nSkybox=Static\n[Audio]\nMusicVolume=20\n");
    Config config;
    EXPECT_EQ(config.get("Audio", "MusicVolume"), "20");
    EXPECT_EQ(config.get("Graphics", "Skybox"), "Static");
    EXPECT_EQ(config.get("Audio", "Colour"), "blue");
    config.save();
    // The unknown key is written in name order among the known ones, so Colour comes before
    // EffectsVolume.
    EXPECT_NE(readSettings().find("[Audio]\nColour=blue\nEffectsVolume=100\n"), std::string::npos);
}

TEST_F(ConfigTest, SetNeverCreatesASectionOrAKey)
{
    Config config;
    // First an unknown key in a known section, then an unknown section, then a pair that exists.
    // Only the last takes effect, and get() answers "" for the other two.
    config.set("Audio", "Volume", "5");
    config.set("Nowhere", "Muted", "Yes");
    config.set("Audio", "Muted", "Yes");
    EXPECT_EQ(config.get("Audio", "Volume"), "");
    EXPECT_EQ(config.get("Nowhere", "Muted"), "");
    EXPECT_EQ(config.get("Audio", "Muted"), "Yes");
    config.save();
    std::string expected = defaultSettingsFile();
    expected.replace(expected.find("Muted=No"), 8, "Muted=Yes");
    EXPECT_EQ(readSettings(), expected);
}

TEST_F(ConfigTest, KeyBindingsFromOddValues)
{
    struct Case
    {
        const char* value;
        int key;
    };
    // Leading blanks and a sign are accepted and reading stops at the first non-digit, so "9abc"
    // gives 9. The value 99999999999 does not fit in 32 bits.
    const Case cases[] = {
        {"7", 7},     {"  12", 12},  {"+5", 5},    {"-1", -1},    {"9abc", 9},
        {"500", 500},                   // stored unchanged: no check that it names a key
        {"abc", 2}, {"", 2}, {"99999999999", 2},  // no usable number: the action's default (C)
    };
    for (const Case& c : cases)
    {
        // In the file the key carries the prefix "KB_", while the map uses the bare action name.
        writeSettings(std::string("[Control Options]\nKB_UseBonus2=") + c.value + "\n");
        KeyBindings bindings;
        Config::loadKeyBindings(bindings);
        EXPECT_EQ(bindings["UseBonus2"], c.key) << "'" << c.value << "'";
        EXPECT_EQ(bindings.size(), 17u);
        EXPECT_EQ(bindings["Throttle"], 73) << "the others keep their defaults";
    }
}

TEST_F(ConfigTest, ActionNamesInTheirFixedOrder)
{
    // Vectors compare by position, so a changed order fails too. Three menu actions come first,
    // then seven for driving, then the same seven ending in 2: 17 in all.
    const std::vector<std::string> expected = {
        "Enter",     "Cancel",     "Scores",       "Throttle",  "Brake",      "TurnLeft",
        "TurnRight", "UseBonus",   "LookBack",     "ChangeCamera", "Throttle2", "Brake2",
        "TurnLeft2", "TurnRight2", "UseBonus2",    "LookBack2", "ChangeCamera2"};
    EXPECT_EQ(Config::getActionNames(), expected);
}

TEST_F(ConfigTest, VideoModeTexts)
{
    struct Case
    {
        const char* text;
        unsigned width;
        unsigned height;
    };
    // Two numbers around an "x" are needed and the text after them is ignored, so the 32 in the
    // second row is not read. The pair 0, 0 means no usable size; a negative width is refused, not
    // read as 800.
    const Case cases[] = {
        {"800x600", 800, 600},
        {"1280 x 1024 @ 32-bit colour", 1280, 1024},
        {"1024 x 768", 1024, 768},
        {"banana", 0, 0},
        {"800", 0, 0},
        {"", 0, 0},
        {"-800x600", 0, 0},
    };
    for (const Case& c : cases)
    {
        auto size = Config::parseVideoMode(c.text);
        EXPECT_EQ(size.first, c.width) << c.text;
        EXPECT_EQ(size.second, c.height) << c.text;
    }
}
