/*
 * Checks how the screen is split for one to four players, comparing the views and containers that
 * SplitScreenLayout returns with tables written out by hand. Rectangles are fractions of the
 * whole, so two players get halves stacked one above the other, while three and four get quarters
 * filled row by row. Each mask joins the shared bit 1 with one bit of the player's own, and a
 * separate test keeps bit 32 out of those masks.
 */
#include <gtest/gtest.h>

#include "Screens/SplitScreenLayout.h"

namespace
{
// One player's expected view. zOrder has no field here because expectViews takes it from the row's
// position, so rows must stand in player order.
struct Expected
{
    float left, top, width, height;
    const char* container;
    const char* hud;
    const char* camera;
    unsigned mask;
};

void expectViews(unsigned players, const std::vector<Expected>& expected)
{
    const std::vector<SplitScreenLayout::View> views = SplitScreenLayout::views(players);
    // Stops on a wrong count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(views.size(), expected.size()) << players << " players";
    for (size_t i = 0; i < views.size(); ++i)
    {
        SCOPED_TRACE(std::to_string(players) + " players, player " + std::to_string(i + 1));
        const auto& view = views[i];
        EXPECT_FLOAT_EQ(view.rect.left, expected[i].left);
        EXPECT_FLOAT_EQ(view.rect.top, expected[i].top);
        EXPECT_FLOAT_EQ(view.rect.width, expected[i].width);
        EXPECT_FLOAT_EQ(view.rect.height, expected[i].height);
        EXPECT_EQ(view.container, expected[i].container);
        EXPECT_EQ(view.hud, expected[i].hud);
        EXPECT_EQ(view.camera, expected[i].camera);
        EXPECT_EQ(view.visibilityMask, expected[i].mask);
        EXPECT_EQ(view.zOrder, static_cast<int>(i));
    }
}
}  // namespace

TEST(SplitScreenLayout, GivesEachPlayerItsRectangleContainerCameraAndMask)
{
    expectViews(1, {{0, 0, 1, 1, "WholeScreen", "", "GameCamera", 3}});
    expectViews(2, {{0, 0, 1, 0.5f, "DemiScreen", "HUD1", "GameCamera", 3},
                    {0, 0.5f, 1, 0.5f, "DemiScreen", "HUD2", "GameCamera2", 5}});
    expectViews(3, {{0, 0, 0.5f, 0.5f, "QuarterScreen", "HUD1", "GameCamera", 3},
                    {0.5f, 0, 0.5f, 0.5f, "QuarterScreen", "HUD2", "GameCamera2", 5},
                    {0, 0.5f, 0.5f, 0.5f, "QuarterScreen", "HUD3", "GameCamera3", 9}});
    // Player n's mask is 1 | (1 << n): player 4 gets 1 + 16 = 17.
    expectViews(4, {{0, 0, 0.5f, 0.5f, "QuarterScreen", "HUD1", "GameCamera", 3},
                    {0.5f, 0, 0.5f, 0.5f, "QuarterScreen", "HUD2", "GameCamera2", 5},
                    {0, 0.5f, 0.5f, 0.5f, "QuarterScreen", "HUD3", "GameCamera3", 9},
                    {0.5f, 0.5f, 0.5f, 0.5f, "QuarterScreen", "HUD4", "GameCamera4", 17}});
}

TEST(SplitScreenLayout, NoPlayerMaskHoldsTheDeadPlayersPicture)
{
    for (unsigned player = 1; player <= 4; ++player)
        EXPECT_EQ(SplitScreenLayout::viewMask(player) & 32u, 0u) << player;
}

TEST(SplitScreenLayout, ShowsTheContainersOfThePlayerCount)
{
    struct Case
    {
        unsigned players;
        bool whole, demi, quarter, logo, hud4;
    };
    // The placeholder logo goes with three players, whose quarters leave one empty. The hud4 flag
    // is off for three but on for two, although the quarter container is then hidden.
    const Case cases[] = {
        {1, true, false, false, false, false},
        {2, false, true, false, false, true},
        {3, false, false, true, true, false},
        {4, false, false, true, false, true},
    };
    for (const Case& c : cases)
    {
        const SplitScreenLayout::Containers shown = SplitScreenLayout::containers(c.players);
        EXPECT_EQ(shown.wholeScreen, c.whole) << c.players;
        EXPECT_EQ(shown.demiScreen, c.demi) << c.players;
        EXPECT_EQ(shown.quarterScreen, c.quarter) << c.players;
        EXPECT_EQ(shown.placeholderLogo, c.logo) << c.players;
        EXPECT_EQ(shown.hud4, c.hud4) << c.players;
    }
}
