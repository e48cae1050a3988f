// The interface sounds and the music as they reach the sound card: OpenAL's
// wave writer records the mix while the real client, on a virtual display,
// receives the pointer's moves and clicks over its main menu.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Shell/Application.h"
#include "Shell/BackgroundMusic.h"
#include "Shell/SoundManager.h"
#include "LiveClient.h"
#include "TestScreen.h"
#include "WaveCapture.h"

namespace
{
// Levels (root mean square, full scale 1): the quietest sound here, the
// hover, averages about 0.04 over a 0.3 s window; digital silence is 0.
constexpr double Audible = 0.005;
constexpr double Silent = 0.0005;

class SoundMix : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const char* base = std::getenv("XDG_DATA_HOME");
        folder = std::string(base != nullptr ? base : "/tmp") + "/mix-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        // OpenAL reads its configuration once per process, before the client's audio exists.
        WaveCapture::recordInto(folder + "/alsoft.conf", folder + "/mix.wav");
    }

    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    void SetUp() override
    {
        client = &LiveClient::instance("Main.layout");
        capture.reset(new WaveCapture(folder + "/mix.wav"));
        setAudio("Muted", "No");
        setAudio("MusicVolume", "100");
        const CEGUI::Rectf& area = client->screen().widget("Online")->getUnclippedOuterRect().get();
        onlineX = std::to_string(static_cast<int>((area.left() + area.right()) / 2.0f));
        onlineY = std::to_string(static_cast<int>((area.top() + area.bottom()) / 2.0f));
        // Away from every button, and some recording to start from.
        ASSERT_TRUE(LiveClient::xdotool({"mousemove", "--sync", "--window", client->windowId(), "760", "580"}));
        ASSERT_TRUE(client->pumpUntil([&] { return playing() == 0; }));
        record(0.2);
    }

    // As the settings screen applies a saved change.
    void setAudio(const std::string& key, const std::string& value)
    {
        Application& app = client->application();
        app.config.set("Audio", key, value);
        app.soundManager->applyVolume(app.config);
        app.music->applyVolume(app.config);
    }

    // Runs the main loop while the recording grows by `seconds`.
    void record(double seconds)
    {
        const std::size_t until = capture->frames() + capture->seconds(seconds);
        ASSERT_TRUE(client->pumpUntil([&] { return capture->frames() >= until; })) << "the recording stalled";
    }

    int playing() { return client->application().soundManager->playingVoices(); }

    // Where a sound lies in the recording: it cannot start before the action
    // that causes it, and it is over once no voice plays after it started.
    struct Span
    {
        std::size_t before;  // the recording's length when the action was sent
        std::size_t after;   // ... when the sound had played
    };

    // Does the pointer action and waits until its sound has started and ended.
    // The start is counted rather than watched: under load a short sound can
    // be over between two frames.
    Span soundOf(const std::vector<std::string>& action)
    {
        SoundManager* sounds = client->application().soundManager;
        const unsigned long started = sounds->startedSounds();
        Span span{capture->frames(), 0};
        EXPECT_TRUE(LiveClient::xdotool(action));
        EXPECT_TRUE(client->pumpUntil([&] { return sounds->startedSounds() > started; }))
            << action[0] << " made no sound";
        EXPECT_TRUE(client->pumpUntil([&] { return playing() == 0; }));
        span.after = capture->frames();
        return span;
    }

    Span hoverOnline() { return soundOf({"mousemove", "--window", client->windowId(), onlineX, onlineY}); }
    Span clickOnline() { return soundOf({"click", "1"}); }

    static std::string folder;
    LiveClient* client = nullptr;
    std::unique_ptr<WaveCapture> capture;
    std::string onlineX, onlineY;
};

std::string SoundMix::folder;

TEST_F(SoundMix, HoverAndClickOfAMenuButtonAreInTheMix)
{
    const int clicksBefore = client->screen().activations["Online"];
    const std::size_t quietFrom = capture->frames();
    record(0.4);
    const Span hover = hoverOnline();
    record(0.5);
    const Span click = clickOnline();
    record(0.4);
    // The writer mixes a little ahead of the frames it has written (about
    // 70 ms measured): a sound's last samples may land after `after`.
    const std::size_t tail = capture->seconds(0.3);

    EXPECT_EQ(client->screen().activations["Online"], clicksBefore + 1);
    EXPECT_LT(capture->level(quietFrom, hover.before), Silent) << "sound before the hover";
    EXPECT_GT(capture->level(hover.before, hover.after + tail), Audible) << "no hover sound";
    EXPECT_LT(capture->level(hover.after + tail, click.before), Silent) << "sound between hover and click";
    EXPECT_GT(capture->level(click.before, click.after + tail), Audible) << "no click sound";
    EXPECT_LT(capture->level(click.after + tail, capture->frames()), Silent) << "sound after the click";
}

TEST_F(SoundMix, MutedRecordsSilence)
{
    setAudio("Muted", "Yes");
    const std::size_t quietFrom = capture->frames();
    hoverOnline();
    record(0.3);
    clickOnline();
    BackgroundMusic* music = client->application().music;
    ASSERT_TRUE(music->open("resources/sound/menu_theme.ogg"));
    music->play();
    record(0.6);
    music->stop();

    EXPECT_EQ(capture->peak(quietFrom, capture->frames()), 0.0);
}

TEST_F(SoundMix, MenuAndRaceMusicPlayAtTheMusicVolume)
{
    BackgroundMusic* music = client->application().music;
    // The level of one second of a track, from 0.3 s after its start.
    auto levelOf = [&](const char* track) {
        EXPECT_TRUE(music->open(track)) << track;
        music->play();
        record(0.3);
        const std::size_t from = capture->frames();
        record(1.0);
        music->stop();
        return capture->level(from, capture->frames());
    };
    EXPECT_GT(levelOf("resources/sound/menu_theme.ogg"), Audible);
    const double full = levelOf("resources/sound/game_theme.wav");
    EXPECT_GT(full, Audible);
    setAudio("MusicVolume", "50");
    const double half = levelOf("resources/sound/game_theme.wav");
    EXPECT_NEAR(full / half, 2.0, 0.3);
}
}  // namespace
