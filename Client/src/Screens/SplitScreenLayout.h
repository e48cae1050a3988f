#pragma once

#include <string>
#include <vector>

// Where each local player's view sits in the window and which HUD container
// of "Game.layout" it fills: the whole window for one player, two
// horizontal halves for two, four quarters for three or four (the fourth
// quarter shows the placeholder logo when only three race).
namespace SplitScreenLayout
{
// Relative to the window.
struct Rect
{
    float left;
    float top;
    float width;
    float height;
};

struct View
{
    Rect rect;
    // "WholeScreen", or "DemiScreen" / "QuarterScreen"...
    std::string container;
    // ...and its child "HUD1" to "HUD4"; empty for the whole screen.
    std::string hud;
    std::string camera;
    unsigned visibilityMask;
    int zOrder;
};

// Which of the HUD containers and their extras are shown for a player count.
struct Containers
{
    bool wholeScreen;
    bool demiScreen;
    bool quarterScreen;
    bool placeholderLogo;
    bool hud4;
};

// "GameCamera" for player 1, else "GameCamera" and the player number.
std::string cameraName(unsigned player);
// What the view of local player 1 to 4 shows: the shared bit 0 and its own bit.
unsigned viewMask(unsigned player);
// One entry per player, player 1 first; 1 to 4 players (others are clamped).
std::vector<View> views(unsigned playerCount);
// For two or more players (one player uses the whole screen only).
Containers containers(unsigned playerCount);
}  // namespace SplitScreenLayout
