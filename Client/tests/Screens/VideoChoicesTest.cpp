// The video and audio pages' choices, and what they make of values that a
// hand-edited settings file may hold.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Screens/VideoChoices.h"

namespace
{
// Reduces the choices to their displayed texts, so that one comparison covers content, order and
// duplicates.
std::vector<std::string> texts(const Choices& choices)
{
    std::vector<std::string> list;
    for (const Choice& choice : choices)
        list.push_back(choice.text);
    return list;
}

using Texts = std::vector<std::string>;
}  // namespace

TEST(VideoChoices, ListsHoldTheirItemsInOrder)
{
    // Mixed colour depths and a repeated mode: the 16-bit 800x600 and the 24-bit 1280x1024 must
    // drop out, which leaves three items from five.
    const std::vector<sf::VideoMode> modes = {sf::VideoMode(800, 600, 16), sf::VideoMode(800, 600, 32),
                                              sf::VideoMode(1024, 768, 32), sf::VideoMode(1024, 768, 32),
                                              sf::VideoMode(1280, 1024, 24)};
    EXPECT_EQ(texts(resolutionChoices(modes)), (Texts{"800x600", "1024x768", "1024x768"}))
        << "32-bit modes only, duplicates kept";
    const Choices antiAliasing = antiAliasingChoices({"0", "4", "8"});
    EXPECT_EQ(texts(antiAliasing), (Texts{"None", "4x", "8x"}));
    // The displayed text and the stored value differ: "4x" is shown, "4" is kept.
    EXPECT_EQ(antiAliasing[1].value, "4");
    EXPECT_EQ(texts(anisotropyChoices()), (Texts{"None", "2x", "4x", "8x", "16x"}));
    EXPECT_EQ(texts(shadowChoices()), (Texts{"None", "Low", "Medium", "High", "Ultra"}));
    EXPECT_EQ(texts(skyChoices()), (Texts{"Static", "Quick", "Simple", "Detailed"}));
}

// A stored value is matched by name without regard to case, or else by the nearest number; text
// that is neither selects the fallback. "high" gives 3 and not Medium's 2, which shows that case
// is ignored. "3" against 0 and 4 lies 3 and 1 away, so index 1 wins.
TEST(VideoChoices, AStoredValueShowsItsChoiceOrTheNearestOne)
{
    struct Case
    {
        Choices choices;
        const char* stored;
        const char* fallback;
        // Position in the choices, or -1 when the list is empty and not even the fallback can be
        // found.
        int index;
    } cases[] = {
        {anisotropyChoices(), "16", "None", 4},
        {anisotropyChoices(), "None", "None", 0},
        {anisotropyChoices(), "3", "None", 1},     // 2 and 4 as near: the first
        {anisotropyChoices(), "1", "None", 0},     // None counts as 0
        {anisotropyChoices(), "64", "None", 4},
        {anisotropyChoices(), "fast", "None", 0},  // no number: the default
        {antiAliasingChoices({"0", "4"}), "3", "0", 1},
        {antiAliasingChoices({"0", "4"}), "-2", "0", 0},
        {antiAliasingChoices({"0", "4"}), "", "0", 0},
        {antiAliasingChoices({}), "4", "0", -1},  // a render system without the option
        {shadowChoices(), "High", "Medium", 3},
        {shadowChoices(), "high", "Medium", 3},
        {shadowChoices(), "Extreme", "Medium", 2},
        {skyChoices(), "Ultra", "Quick", 1},
        {skyChoices(), "Detailed", "Quick", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choiceIndex(c.choices, c.stored, c.fallback), c.index) << "'" << c.stored << "'";
}

// The way back from a displayed item to its setting. Anti-aliasing becomes a number, with "None"
// as 0, whereas anisotropy stays text and keeps "None" as a word.
TEST(VideoChoices, ItemsReadBackAsTheStoredValues)
{
    EXPECT_EQ(antiAliasingLevel("None"), 0);
    EXPECT_EQ(antiAliasingLevel("4x"), 4);
    EXPECT_EQ(antiAliasingLevel("16x"), 16);
    EXPECT_EQ(antiAliasingLevel(""), 0) << "an empty list";
    EXPECT_EQ(anisotropyValue("None"), "None");
    EXPECT_EQ(anisotropyValue("16x"), "16");
    EXPECT_EQ(anisotropyValue("2x"), "2");
}

// Reading takes the leading number and limits it to 0..100, so "42 dB" shows 42 and "250" shows
// 100. Text without a number, and "nan", give 0, while "inf" ends at the top.
TEST(VideoChoices, VolumesShowWithinTheSliderAndAreWrittenTruncated)
{
    struct Case
    {
        const char* stored;
        float shown;
    } cases[] = {
        {"100", 100.0f}, {"57.8", 57.8f}, {"0", 0.0f},    {"250", 100.0f}, {"-5", 0.0f},
        {"42 dB", 42.0f}, {"loud", 0.0f}, {"", 0.0f},     {"nan", 0.0f},   {"inf", 100.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(shownVolume(c.stored), c.shown) << "'" << c.stored << "'";
    // The fraction is cut off, not rounded: 57.8 is written as 57, and even 0.99 becomes 0.
    EXPECT_EQ(volumeText(57.8f), "57");
    EXPECT_EQ(volumeText(0.99f), "0");
    EXPECT_EQ(volumeText(100.0f), "100");
}

// In a window, the chosen size is taken if the display can hold it; otherwise the current 800x600
// stays. Full screen ignores the choice, so even 0x0 yields the desktop's size and does not count
// as kept.
TEST(VideoChoices, AWindowSizeTheDisplayCannotTakeKeepsTheCurrentOne)
{
    const sf::VideoMode desktop(1280, 1024, 32);
    // The desktop is the only listed mode, so 1024x768 can be accepted only because it fits, not
    // because it is listed.
    const std::vector<sf::VideoMode> modes = {desktop};
    const std::pair<unsigned, unsigned> current{800, 600};
    struct Case
    {
        std::pair<unsigned, unsigned> chosen;
        bool fullscreen;
        unsigned width, height;
        // Tells a refused choice from an accepted one, which the size alone would not do if the
        // player chose the current size. A single zero side is enough to refuse, as 640x0 shows.
        bool kept;
    } cases[] = {
        {{1280, 1024}, false, 1280, 1024, false},  // a mode of the display
        {{1024, 768}, false, 1024, 768, false},    // fits on the desktop
        {{0, 0}, false, 800, 600, true},           // none chosen, or unreadable
        {{1920, 1080}, false, 800, 600, true},     // larger than the desktop
        {{640, 0}, false, 800, 600, true},
        {{1920, 1080}, true, 1280, 1024, false},   // full screen takes the desktop's size
        {{0, 0}, true, 1280, 1024, false},
    };
    for (const Case& c : cases)
    {
        const WindowSize size = chooseWindowSize(c.chosen, c.fullscreen, current, desktop, modes);
        const std::string row = std::to_string(c.chosen.first) + "x" + std::to_string(c.chosen.second) +
                                (c.fullscreen ? " full screen" : "");
        EXPECT_EQ(size.width, c.width) << row;
        EXPECT_EQ(size.height, c.height) << row;
        EXPECT_EQ(size.keptCurrent, c.kept) << row;
    }
}
