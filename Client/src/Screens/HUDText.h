#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class ControlFactors;

// What a player's head-up display says, worked out from the race state
// without the widgets that show it.
namespace HUDText
{
// Held bonus; 0 has no picture.
enum BonusType
{
    NoBonus = 0,
    Boost = 1,
    Shield = 2,
    Mine = 3,
    SeeFarther = 4,
};

// The kind of a bonus name; a name that is none keeps the previous kind.
BonusType bonusType(const std::string& bonusName, BonusType previous);

// Strength of the speed effects: 1 at 250 units, not clamped.
float speedFactor(unsigned speed);

struct Standing
{
    int id;
    std::string name;
};

struct Row
{
    bool shown = false;
    std::string number;
    std::string name;
};

// The place of a player and the three rows beside it: the player ahead,
// the player, the player behind (a row without a player is hidden).
struct Positions
{
    // 1-based place as text; empty when the player is not ranked.
    std::string place;
    std::array<Row, 3> rows;
};
Positions positions(int playerId, const std::vector<Standing>& ranking);

// The lines of the debug label, each ended by a line break.
std::string debugText(bool online, float framesPerSecond, unsigned seed, const glm::vec3& cameraPosition,
                      const glm::vec3& shipPosition, const glm::quat& shipOrientation, const ControlFactors& controls);
}  // namespace HUDText
