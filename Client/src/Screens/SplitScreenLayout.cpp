/*
 * Works out the split of the window from player numbers and counts alone, without touching a
 * window or scene. views describes each player's share, using cameraName and viewMask, and
 * containers picks the matching HUD parts.
 */
#include "SplitScreenLayout.h"

#include <algorithm>

#include "Scene/VisibilityMasks.h"

namespace SplitScreenLayout
{
std::string cameraName(unsigned player)
{
    return player <= 1 ? std::string("GameCamera") : "GameCamera" + std::to_string(player);
}

unsigned viewMask(unsigned player)
{
    return playerVisibilityMask(player) | 1u;
}

std::vector<View> views(unsigned playerCount)
{
    const unsigned count = std::clamp(playerCount, 1u, 4u);
    std::vector<View> result;
    for (unsigned i = 1; i <= count; ++i)
    {
        View view{{0.0f, 0.0f, 1.0f, 1.0f}, "WholeScreen", "", cameraName(i), viewMask(i), static_cast<int>(i) - 1};
        if (count == 2)
        {
            view.rect = {0.0f, i == 1 ? 0.0f : 0.5f, 1.0f, 0.5f};
            view.container = "DemiScreen";
        }
        else if (count >= 3)
        {
            // Quarters fill row by row: player 2 gets left 0.5, top 0, and player 3 gets left 0,
            // top 0.5.
            view.rect = {i % 2 == 1 ? 0.0f : 0.5f, i <= 2 ? 0.0f : 0.5f, 0.5f, 0.5f};
            view.container = "QuarterScreen";
        }
        if (count >= 2)
            view.hud = "HUD" + std::to_string(i);
        result.push_back(view);
    }
    return result;
}

Containers containers(unsigned playerCount)
{
    if (playerCount <= 1)
        return {true, false, false, false, false};
    // Three players give the quarters plus the logo, without the fourth HUD.
    return {false, playerCount == 2, playerCount != 2, playerCount == 3, playerCount != 3};
}
}  // namespace SplitScreenLayout
