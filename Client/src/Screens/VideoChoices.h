#pragma once

#include <string>
#include <utility>
#include <vector>

#include <SFML/Window/VideoMode.hpp>

// The choices of the settings screen's lists and how the page reads and
// writes them, apart from the widgets.
struct Choice
{
    std::string text;   // shown
    std::string value;  // compared with and written to the settings
};
using Choices = std::vector<Choice>;

// "1280x1024" for every 32-bit mode, in the modes' order.
Choices resolutionChoices(const std::vector<sf::VideoMode>& modes);
// "None" for "0", else the value with an "x" ("4" -> "4x").
Choices antiAliasingChoices(const std::vector<std::string>& levels);
Choices anisotropyChoices();
Choices shadowChoices();
Choices skyChoices();

// The index of the choice to show for a stored value: the one equal to it;
// for a value no choice has (a hand-edited file), the nearest one: equal but
// for letter case, else the nearest number (the first of two as near; "None"
// counts as 0), else the one of `fallback`; -1 when nothing fits.
int choiceIndex(const Choices& choices, const std::string& stored, const std::string& fallback);

// The level of an anti-aliasing item: 0 for "None", else its leading number ("8x" -> 8).
int antiAliasingLevel(const std::string& text);
// The stored anisotropy of an item: "None", else the text without its "x".
std::string anisotropyValue(const std::string& text);

// The volume a slider shows for a stored value: its number within 0 to 100;
// 0 when the text holds no number (what the player hears then).
float shownVolume(const std::string& text);
// The stored form of a slider's value: truncated, unsigned decimal.
std::string volumeText(float value);

// The size a window is rebuilt with. Full screen takes the desktop's size.
// A windowed size must be a mode of the display or fit on the desktop; any
// other (none chosen, unreadable, 0 by 0, too large) keeps the current size.
struct WindowSize
{
    unsigned width;
    unsigned height;
    bool keptCurrent;  // the chosen size could not be used
};
WindowSize chooseWindowSize(std::pair<unsigned, unsigned> chosen, bool fullscreen,
                            std::pair<unsigned, unsigned> current, const sf::VideoMode& desktop,
                            const std::vector<sf::VideoMode>& modes);
