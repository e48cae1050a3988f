// The settings screen used with the keyboard only: keys typed on the
// desktop's keyboard (xdotool) reach the screen as a player's do, move the
// lit focus, step the values and press the buttons. The focus lists:
// "VideoBtn", "AudioBtn", "KeyboardBtn", "GamepadsBtn", "Apply", "Back", the
// video page, the audio page, the seventeen keys, "KeyboardReset", then the
// dialogs' buttons; hidden and disabled widgets are skipped.
#include "SettingsScreenFixture.h"

using namespace std::chrono_literals;

namespace
{
class SettingsKeyboardTest : public SettingsMenuScreenTest
{
protected:
    // Entered on the video tab, whose button is then disabled: the audio tab's
    // button has the focus.
    void startOnTheMenuKeys(const std::string& settings = "")
    {
        start(settings);
        ASSERT_EQ(screen->getFocusedWidget(), widget("AudioBtn"));
    }

    std::pair<unsigned, unsigned> windowSize() const { return application->window->getSize(); }
};
}  // namespace

TEST_F(SettingsKeyboardTest, AMusicVolumeAppliedChangesThatLineOfTheFileAlone)
{
    startOnTheMenuKeys();
    // The audio tab, then past the other tabs, "Back" and "Mute" to the music.
    type({"Return", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Left"});
    ASSERT_TRUE(pumpUntil([&] { return slider("MusicVolume")->getCurrentValue() == 90.0f; }));
    EXPECT_EQ(file(), defaultSettingsFile()) << "nothing is written before Apply";

    type({"Up", "Up", "Up", "Up", "Return"});  // the master volume, "Mute", "Back", "Apply"
    EXPECT_TRUE(pumpUntil([&] { return file() == defaultsWith({{"MusicVolume", "90"}}); })) << file();
    EXPECT_FLOAT_EQ(music->volume, 90.0f);
}

TEST_F(SettingsKeyboardTest, AChangeLeftUnappliedAsksAndLeavesTheFileAlone)
{
    startOnTheMenuKeys();
    type({"Return", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Left", "Escape"});
    ASSERT_TRUE(pumpUntil([&] { return widget("Confirm")->isVisible(); }));
    EXPECT_EQ(screen->getFocusedWidget(), dialogButton("Confirm", "Cancel"));
    EXPECT_EQ(file(), defaultSettingsFile());

    type({"Return"});  // "Continue without saving"
    ASSERT_TRUE(pumpUntil([&] { return manager->current() == manager->getState("Under"); }));
    EXPECT_EQ(file(), defaultSettingsFile());
}

TEST_F(SettingsKeyboardTest, AnUnconfirmedResolutionComesBackAfterFifteenSeconds)
{
    startOnTheMenuKeys();
    ASSERT_EQ(windowSize(), std::make_pair(800u, 600u));
    // Past the tabs and "Back" to the resolutions; the next one.
    type({"Tab", "Tab", "Tab", "Tab", "Right"});
    ASSERT_TRUE(pumpUntil([&] { return !widget("Apply")->isDisabled(); }));
    const std::pair<unsigned, unsigned> chosen = Config::parseVideoMode(text(videoWidget("Resolutions")));
    ASSERT_NE(chosen, std::make_pair(800u, 600u));

    // No earlier than this, "Apply" starts the countdown.
    const auto beforeApply = std::chrono::steady_clock::now();
    type({"Up", "Up", "Return"});  // "Back", "Apply"
    ASSERT_TRUE(pumpUntil([&] { return windowSize() == chosen; }));
    EXPECT_TRUE(widget("Timed")->isVisible());
    // The one case that waits the real 15 seconds.
    ASSERT_TRUE(pumpUntil([&] { return windowSize() == std::make_pair(800u, 600u); }, 45s));
    // Frame time adds up to the time passed, give or take the frame that
    // "Apply" fell in.
    EXPECT_GE(std::chrono::steady_clock::now() - beforeApply, 14s) << "counted down in frame time";
    EXPECT_FALSE(widget("Timed")->isVisible());
    EXPECT_EQ(file(), defaultSettingsFile());
}

TEST_F(SettingsKeyboardTest, AConfirmedResolutionStaysAndTheFileSaysSo)
{
    startOnTheMenuKeys();
    type({"Tab", "Tab", "Tab", "Tab", "Right"});
    ASSERT_TRUE(pumpUntil([&] { return !widget("Apply")->isDisabled(); }));
    const std::string chosenText = text(videoWidget("Resolutions"));
    const std::pair<unsigned, unsigned> chosen = Config::parseVideoMode(chosenText);
    type({"Up", "Up", "Return"});
    ASSERT_TRUE(pumpUntil([&] { return windowSize() == chosen; }));
    EXPECT_EQ(screen->getFocusedWidget(), dialogButton("Timed", "Ok"));

    type({"Return"});  // into the new window
    EXPECT_TRUE(pumpUntil([&] { return file() == defaultsWith({{"Video Mode", chosenText.c_str()}}); })) << file();
    EXPECT_FALSE(widget("Timed")->isVisible());
    EXPECT_EQ(windowSize(), chosen);
    int width = 0, height = 0;
    ASSERT_TRUE(probe.size(probe.waitForWindow("Korvane", 10s), width, height));
    EXPECT_EQ(std::make_pair(unsigned(width), unsigned(height)), chosen) << "as the desktop sees it";
}

TEST_F(SettingsKeyboardTest, ThrottleCannotTakeBrakesKeyButTakesAFreeOne)
{
    startOnTheMenuKeys();
    // The keyboard tab; past the gamepads tab, "Back", "Enter", "Cancel" and "Scores" to "Throttle".
    type({"Tab", "Return", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    ASSERT_TRUE(pumpUntil([&] { return screen->getFocusedWidget() == keyButton("Throttle"); }));
    auto* pane = static_cast<CEGUI::ScrollablePane*>(widget("ContentWindow/Controls/ScrollablePane"));
    EXPECT_TRUE(pumpUntil([&] { return pane->getVerticalScrollPosition() > 0.0f; }))
        << "the list follows the focus down";

    type({"Return", "Down"});
    ASSERT_TRUE(pumpUntil([&] { return widget("Alert")->isVisible(); }));
    EXPECT_EQ(text(dialogButton("Alert", "Text")), "This key is already used by 'Brake'");
    EXPECT_EQ(text(keyButton("Throttle")), "Press any key");

    type({"Return", "k"});  // the message's "Ok", then a free key
    ASSERT_TRUE(pumpUntil([&] { return text(keyButton("Throttle")) == "K"; }));
    EXPECT_FALSE(screen->isCapturing());
    EXPECT_FALSE(widget("Alert")->isVisible());
    EXPECT_EQ(file(), defaultSettingsFile());

    // The capture's end puts the focus on the first tab: past the audio and gamepads tabs to "Apply".
    type({"Tab", "Tab", "Tab", "Return"});
    EXPECT_TRUE(pumpUntil([&] { return file() == defaultsWith({{"KB_Throttle", "10"}}); })) << file();
    KeyBindings race;
    Config::loadKeyBindings(race);
    EXPECT_EQ(race["Throttle"], Keyboard::K) << "what a race reads";
}

TEST_F(SettingsKeyboardTest, ResetPutsTheDefaultKeysBackInTheFile)
{
    startOnTheMenuKeys(defaultsWith({{"KB_Throttle", "10"}, {"KB_UseBonus2", "15"}}));
    // The keyboard tab; back past the audio and video tabs to "KeyboardReset".
    type({"Tab", "Return", "Up", "Up", "Up"});
    ASSERT_TRUE(pumpUntil([&] { return screen->getFocusedWidget() == widget("ContentWindow/Controls/KeyboardReset"); }));
    type({"Return"});
    EXPECT_TRUE(pumpUntil([&] { return file() == defaultSettingsFile(); })) << file();
    EXPECT_EQ(text(keyButton("Throttle")), "Up");
    EXPECT_EQ(text(keyButton("UseBonus2")), "C");
}
