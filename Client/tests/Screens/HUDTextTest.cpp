/*
 * Checks the functions that turn race data into what the HUD shows: the standings around the
 * player, the held bonus, the speed factor and the debug text. They are called directly with plain
 * values and keep nothing between calls; the bonus already held, for instance, is passed in as an
 * argument.
 */
#include <gtest/gtest.h>

#include "ControlFactors.h"
#include "Screens/HUDText.h"

using HUDText::Standing;

namespace
{
// The expected text of one visible row of standings.
struct RowText
{
    const char* number;
    const char* name;
};
}  // namespace

// The three rows are filled from row 1 without gaps. A player in the middle is in row 2, but the
// leader is in row 1 with the follower below, and the last player is in row 2 with row 3 hidden.
TEST(HUDText, PlacesThePlayerBetweenTheNeighboursAheadAndBehind)
{
    const std::vector<Standing> one = {{7, "Ann"}};
    const std::vector<Standing> two = {{7, "Ann"}, {3, "Bob"}};
    const std::vector<Standing> four = {{7, "Ann"}, {3, "Bob"}, {9, "Cy"}, {2, "Di"}};
    struct Case
    {
        const char* what;
        // Points at one of the lists above, which are ordered from first to last place.
        const std::vector<Standing>* ranking;
        // The id, not the place: player 9 is third in the list of four, so the place is "3" and
        // the rows show places 2 to 4.
        int player;
        const char* place;
        std::vector<RowText> rows;  // the shown rows, from row 1
    };
    const Case cases[] = {
        {"alone: the place only", &one, 7, "1", {}},
        {"leader of two", &two, 7, "1", {{"1", "Ann"}, {"2", "Bob"}}},
        {"last of two", &two, 3, "2", {{"1", "Ann"}, {"2", "Bob"}}},
        {"in the middle", &four, 9, "3", {{"2", "Bob"}, {"3", "Cy"}, {"4", "Di"}}},
        {"leader of four", &four, 7, "1", {{"1", "Ann"}, {"2", "Bob"}}},
        {"last of four", &four, 2, "4", {{"3", "Cy"}, {"4", "Di"}}},
        {"not ranked", &four, 5, "", {}},
    };
    for (const Case& c : cases)
    {
        const HUDText::Positions positions = HUDText::positions(c.player, *c.ranking);
        EXPECT_EQ(positions.place, c.place) << c.what;
        // Goes over all three rows, so rows that should be hidden are checked too. Their text is
        // not compared, since nobody sees it.
        for (size_t row = 0; row < 3; ++row)
        {
            const bool shown = row < c.rows.size();
            EXPECT_EQ(positions.rows[row].shown, shown) << c.what << ", row " << row + 1;
            if (shown)
            {
                EXPECT_EQ(positions.rows[row].number, c.rows[row].number) << c.what << ", row " << row + 1;
                EXPECT_EQ(positions.rows[row].name, c.rows[row].name) << c.what << ", row " << row + 1;
            }
        }
    }
}

TEST(HUDText, NamesTheHeldBonusAndKeepsItForAnUnknownName)
{
    // An empty name clears the bonus, while an unknown one such as "Turbo" leaves the previous
    // type in place. Names are case-sensitive, so "boost" is unknown and NoBonus stays.
    struct Case
    {
        const char* name;
        HUDText::BonusType before, after;
    };
    const Case cases[] = {
        {"", HUDText::Boost, HUDText::NoBonus},        {"Boost", HUDText::NoBonus, HUDText::Boost},
        {"Shield", HUDText::NoBonus, HUDText::Shield}, {"Mine", HUDText::NoBonus, HUDText::Mine},
        {"See Farther", HUDText::Mine, HUDText::SeeFarther}, {"Turbo", HUDText::Shield, HUDText::Shield},
        {"boost", HUDText::NoBonus, HUDText::NoBonus},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HUDText::bonusType(c.name, c.before), c.after) << '"' << c.name << '"';
}

// 300 / 250 = 1.2 and 1.2 squared is 1.44, so the factor is not cut off at 1.
TEST(HUDText, SpeedFactorIsTheSquareOfSpeedOver250)
{
    EXPECT_FLOAT_EQ(HUDText::speedFactor(0), 0.0f);
    EXPECT_FLOAT_EQ(HUDText::speedFactor(125), 0.25f);
    EXPECT_FLOAT_EQ(HUDText::speedFactor(250), 1.0f);
    EXPECT_FLOAT_EQ(HUDText::speedFactor(300), 1.44f);
}

// Fixes the layout to the character: coordinates are right-aligned in columns, so the lines stay
// aligned as the numbers change. The seed is printed as a signed number, which turns 4294967295
// into -1. The quaternion is given with w first, and its 0.9 is not printed.
TEST(HUDText, DebugTextListsRaceCameraShipAndControls)
{
    ControlFactors controls;
    controls.set(1.0f, 0.0f, -0.5f, 0.0f);
    const std::string text = HUDText::debugText(false, 59.5f, 4294967295u, {1.5f, -2.0f, 3.0f}, {100.0f, 0.0f, -0.25f},
                                                glm::quat(0.9f, 0.1f, 0.2f, 0.3f), controls);
    EXPECT_EQ(text,
              "Singleplayer\n"
              "FPS: 59.5\n"
              "Seed: -1\n"
              "Camera position X:      1.5 | Y:       -2 | Z:        3\n"
              "Ship   position X:      100 | Y:        0 | Z:    -0.25\n"
              "Ship   orient   X:      0.1 | Y:      0.2 | Z:      0.3\n"
              "Thrust: 1 | Brake: 0 | Turn: -0.5\n");
    const std::string online = HUDText::debugText(true, 60.0f, 42u, {}, {}, glm::quat(1, 0, 0, 0), ControlFactors());
    // Cut off before the camera line, so only the three heading lines are compared.
    EXPECT_EQ(online.substr(0, online.find("Camera")), "Multiplayer\nFPS: 60\nSeed: 42\n");
}
