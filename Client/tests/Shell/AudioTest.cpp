// Volumes from the settings, the effect table, the 24 voices and the music
// stream, on OpenAL's null device (sounds play in real time, unheard).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "Logger/Logger.h"
#include "Shell/AudioVolume.h"
#include "Shell/Config.h"
#include "Shell/SFMLBackgroundMusic.h"
#include "Shell/SoundManager.h"
#include "TestLog.h"
#include "Utils.h"
#include "TestShell.h"

namespace
{
// The settings are kept as text, so each row holds the strings as they are handed to Config::set.
// The channel string goes into both EffectsVolume and MusicVolume, which lets one row check both
// kinds of volume.
struct VolumeCase
{
    const char* muted;
    const char* master;
    const char* channel;
    float expected;
};

// MasterVolume x channel / 100 when Muted is exactly "No", else 0.
const VolumeCase volumeCases[] = {
    {"No", "100", "100", 100.0f},  // the defaults
    {"No", "50", "80", 40.0f},     {"No", "12.5", "50", 6.25f}, {"No", "150", "100", 150.0f},  // no clamping
    {"no", "50", "80", 0.0f},      {"NO", "50", "80", 0.0f},    {"No ", "50", "80", 0.0f},
    {"Yes", "50", "80", 0.0f},     {"", "50", "80", 0.0f},
    {"No", "loud", "80", 0.0f},    {"No", "50", "", 0.0f},      {"No", "nan", "80", 0.0f},
    {"No", "50", "inf", 0.0f},
};

class Audio : public testing::Test
{
protected:
    // The last argument 0 keeps a driver already chosen in the environment. SetUp runs before the
    // test body, so the choice stands before any SoundManager is built there.
    void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 0); }

    // This test process's own per-user folder.
    static std::filesystem::path home() { return std::getenv("XDG_DATA_HOME"); }

    // Waits until the condition holds; false after the deadline.
    static bool waitFor(const std::function<bool()>& condition)
    {
        // A steady clock does not jump when the system time is changed, so the ten seconds are
        // real ones.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the deadline, so one that already holds returns true
        // without any sleep.
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Counts lines, not occurrences: a line that holds the text twice still adds one.
    static std::size_t logLinesWith(const std::string& text)
    {
        std::size_t count = 0;
        for (const std::string& line : TestLog::lines())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // A path below the program's folder leading to `file` in this test's folder.
    static std::string besideProgram(const std::string& file)
    {
        // relative() climbs with ".." as far as needed: with the program in /a/bin and the home
        // folder /b, junk.wav becomes "../../b/junk.wav".
        const std::filesystem::path full = home() / file;
        return std::filesystem::relative(full, std::filesystem::path(executableDirPath("."))).string();
    }
};

TEST_F(Audio, VolumeFollowsMuteAndLevels)
{
    Config config;
    SoundManager sounds;
    // One Config and one manager serve all rows. That works because each row sets all four values,
    // so nothing carries over. For "50" and "80" the result is 50 x 80 / 100 = 40.
    for (const VolumeCase& c : volumeCases)
    {
        config.set("Audio", "Muted", c.muted);
        config.set("Audio", "MasterVolume", c.master);
        config.set("Audio", "EffectsVolume", c.channel);
        config.set("Audio", "MusicVolume", c.channel);
        sounds.applyVolume(config);
        EXPECT_FLOAT_EQ(sounds.getVolume(), c.expected) << c.muted << " " << c.master << " " << c.channel;
        EXPECT_FLOAT_EQ(audioVolume(config, "MusicVolume"), c.expected) << c.muted << " " << c.master;
    }
    // Only the presence of a warning is checked, not how many times the unusable rows were
    // reported.
    EXPECT_GT(logLinesWith("is not a number"), 0u);
}

TEST_F(Audio, EveryEffectOfTheTableLoads)
{
    TestShell shell;
    // The manager comes from the application, so the names are looked up in the table it loaded,
    // not in sounds added by the test.
    const SoundManager& sounds = *shell.application().soundManager;
    for (const char* name : {"Click", "Hover", "Scroll", "Slider", "Collision", "BonusTaken", "BonusUsed",
                             "PlayerDie", "Finish", "WrongWay", "CountDown", "CountDownGo"})
        EXPECT_TRUE(sounds.hasSound(name)) << name;
}

TEST_F(Audio, ThirtyOverlappingSoundsPlayOnAtMost24Voices)
{
    SoundManager sounds;
    sounds.addSound("Collision", "resources/sound/collision.wav");
    // Overlap is allowed here, so the same name asks for a new voice each time. The first
    // coordinate runs from 0 to 290.
    for (int i = 0; i < 30; ++i)
        sounds.play("Collision", true, false, 10.0f * i, 0.0f, 0.0f);
    // This has to be asked right after the loop, while the sounds are still playing; 30 requests
    // against 24 voices leave six without one.
    EXPECT_EQ(sounds.playingVoices(), SoundManager::VoiceCount);
    // The dropped six left nothing behind: once all are done, voices are free again.
    ASSERT_TRUE(waitFor([&] { return sounds.playingVoices() == 0; }));
    sounds.play("Collision", true, false, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(sounds.playingVoices(), 1);
}

TEST_F(Audio, SoundWithoutOverlapIsNotStartedAgainWhilePlaying)
{
    SoundManager sounds;
    sounds.addSound("Finish", "resources/sound/finish.wav");
    sounds.play("Finish", false, true, 0.0f, 0.0f, 0.0f);
    // The first flag is false, so this call finds "Finish" still playing and takes no second
    // voice. With true, further down, the same name gets one and the count rises to 2.
    sounds.play("Finish", false, true, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(sounds.playingVoices(), 1);
    sounds.play("Finish", true, true, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(sounds.playingVoices(), 2);
}

TEST_F(Audio, UnknownNameOrDisabledManagerPlaysNothing)
{
    SoundManager sounds;
    sounds.addSound("Click", "resources/sound/click.wav");
    sounds.play("Nothing", true, true, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(sounds.playingVoices(), 0);
    sounds.disable();
    sounds.play("Click", true, true, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(sounds.playingVoices(), 0);
    // enable() is enough to play again: "Click" was added before disable() and is not added a
    // second time.
    sounds.enable();
    sounds.play("Click", true, true, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(sounds.playingVoices(), 1);
}

TEST_F(Audio, EffectThatDoesNotLoadIsAbsentAndLoggedOnce)
{
    {
        // The inner block closes the stream, so the bytes are on disk before addSound opens the
        // file.
        std::ofstream junk(home() / "junk.wav", std::ios::binary);
        junk << "RIFF\x10\0\0\0WAVEfmt nonsense";
    }
    SoundManager sounds;
    // Two ways to fail: a file that is absent and one that is there but cannot be decoded. Both
    // use the name "Broken", so the log lines are told apart by path.
    for (const std::string& path : {std::string("resources/sound/missing.wav"), besideProgram("junk.wav")})
    {
        sounds.addSound("Broken", path);
        EXPECT_FALSE(sounds.hasSound("Broken")) << path;
        EXPECT_EQ(logLinesWith(path), 1u) << path;
    }
    sounds.play("Broken", true, true, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(sounds.playingVoices(), 0);
}

TEST_F(Audio, ReplacingAPlayingEffectKeepsTheManagerWorking)
{
    SoundManager sounds;
    sounds.addSound("Click", "resources/sound/player_die.wav");
    sounds.play("Click", true, true, 0.0f, 0.0f, 0.0f);
    // The old sound is still playing at this point, and OpenAL does not delete a buffer that is
    // attached to a source. Replacing it must cope with that.
    sounds.addSound("Click", "resources/sound/click.wav");
    sounds.play("Click", true, true, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(sounds.hasSound("Click"));
    // One or two voices both pass: whether the replaced sound plays on or is cut short is left
    // open.
    EXPECT_GE(sounds.playingVoices(), 1);
}

TEST_F(Audio, MusicOpensBothThemesAndRefusesMissingOrBrokenFiles)
{
    {
        std::ofstream junk(home() / "junk.ogg", std::ios::binary);
        junk << "OggS but not really";
    }
    SFMLBackgroundMusic music;
    EXPECT_TRUE(music.open("resources/sound/menu_theme.ogg"));
    // The second theme is opened on the same object, so open() must be able to follow an earlier
    // open().
    EXPECT_TRUE(music.open("resources/sound/game_theme.wav"));
    for (const std::string& path : {std::string("resources/sound/missing.ogg"), besideProgram("junk.ogg")})
    {
        EXPECT_FALSE(music.open(path)) << path;
        EXPECT_EQ(logLinesWith(path), 1u) << path;
    }
}
}  // namespace
