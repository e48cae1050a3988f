/*
 * Translates between stored settings and the entries a list shows. The choice builders pair each
 * shown text with its stored value, choiceIndex finds the entry for a stored value, and
 * antiAliasingLevel and anisotropyValue turn a shown text back. The volume functions do the same
 * for sliders, and chooseWindowSize decides whether a chosen size can be used.
 */
#include "VideoChoices.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace
{
Choices sameTextAndValue(std::initializer_list<const char*> names)
{
    Choices list;
    for (const char* name : names)
        list.push_back({name, name});
    return list;
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // tolower is undefined for negative values, which a plain char can hold, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The leading number of a text ("None" counts as 0); false when it has none.
bool numberOf(const std::string& text, double& number)
{
    if (text == "None")
    {
        number = 0.0;
        return true;
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    number = std::strtod(begin, &end);
    // Infinity and NaN are refused because they would spoil the distance comparison in
    // choiceIndex.
    return end != begin && std::isfinite(number);
}

int indexOf(const Choices& choices, const std::string& value)
{
    for (size_t i = 0; i < choices.size(); ++i)
    {
        if (choices[i].value == value)
            return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

Choices resolutionChoices(const std::vector<sf::VideoMode>& modes)
{
    Choices list;
    for (const sf::VideoMode& mode : modes)
    {
        // The same size may be listed once per colour depth; keeping one depth avoids repeated
        // entries.
        if (mode.bitsPerPixel != 32)
            continue;
        const std::string text = std::to_string(mode.width) + "x" + std::to_string(mode.height);
        list.push_back({text, text});
    }
    return list;
}

Choices antiAliasingChoices(const std::vector<std::string>& levels)
{
    Choices list;
    for (const std::string& level : levels)
        list.push_back({level == "0" ? "None" : level + "x", level});
    return list;
}

Choices anisotropyChoices()
{
    Choices list;
    // `level` is a char pointer, so it is compared through std::string to match the characters and
    // not the address.
    for (const char* level : {"None", "2", "4", "8", "16"})
        list.push_back({level == std::string("None") ? level : std::string(level) + "x", level});
    return list;
}

Choices shadowChoices()
{
    return sameTextAndValue({"None", "Low", "Medium", "High", "Ultra"});
}

Choices skyChoices()
{
    return sameTextAndValue({"Static", "Quick", "Simple", "Detailed"});
}

int choiceIndex(const Choices& choices, const std::string& stored, const std::string& fallback)
{
    int exact = indexOf(choices, stored);
    if (exact >= 0)
        return exact;
    for (size_t i = 0; i < choices.size(); ++i)
    {
        if (equalIgnoringCase(choices[i].value, stored))
            return static_cast<int>(i);
    }
    double wanted = 0.0;
    if (numberOf(stored, wanted))
    {
        int nearest = -1;
        double distance = 0.0;
        for (size_t i = 0; i < choices.size(); ++i)
        {
            double number = 0.0;
            if (!numberOf(choices[i].value, number))
                continue;
            // With None, 2, 4, 8 and 16 to choose from, a stored "5" picks 4. For "3" both 2 and 4
            // are one away, and the strict comparison keeps the earlier 2.
            if (nearest < 0 || std::fabs(number - wanted) < distance)
            {
                nearest = static_cast<int>(i);
                distance = std::fabs(number - wanted);
            }
        }
        if (nearest >= 0)
            return nearest;
    }
    return indexOf(choices, fallback);
}

int antiAliasingLevel(const std::string& text)
{
    if (text == "None")
        return 0;
    // atoi stops at the "x" and gives 0 for a text without a leading number.
    return std::atoi(text.c_str());
}

std::string anisotropyValue(const std::string& text)
{
    if (text == "None" || text.empty())
        return "None";
    // Cuts the last character whatever it is, so the text must be an item of anisotropyChoices.
    // The check for empty text above keeps size() - 1 from wrapping round.
    return text.substr(0, text.size() - 1);
}

float shownVolume(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    float value = std::strtof(begin, &end);
    // NaN has to be caught here, since both comparisons below would be false and let it through.
    if (end == begin || std::isnan(value))
        return 0.0f;
    return value < 0.0f ? 0.0f : value > 100.0f ? 100.0f : value;
}

std::string volumeText(float value)
{
    // Converting a negative number or NaN to unsigned is undefined; both fail the comparison and
    // become 0. A value of 72.9 gives "72".
    return std::to_string(static_cast<unsigned>(value > 0.0f ? value : 0.0f));
}

WindowSize chooseWindowSize(std::pair<unsigned, unsigned> chosen, bool fullscreen,
                            std::pair<unsigned, unsigned> current, const sf::VideoMode& desktop,
                            const std::vector<sf::VideoMode>& modes)
{
    if (fullscreen)
        return {desktop.width, desktop.height, false};
    bool usable = chosen.first > 0 && chosen.second > 0 && chosen.first <= desktop.width &&
                  chosen.second <= desktop.height;
    // A listed mode is accepted even when it is larger than the desktop: on a 1920x1080 desktop,
    // 2560x1440 passes only if the display lists it.
    for (const sf::VideoMode& mode : modes)
        usable = usable || (mode.width == chosen.first && mode.height == chosen.second && chosen.first > 0);
    if (usable)
        return {chosen.first, chosen.second, false};
    return {current.first, current.second, true};
}
