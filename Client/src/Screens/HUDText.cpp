/*
 * Computes the texts and numbers of a player's display with plain functions that keep no state
 * between calls. The caller holds what must last, such as the bonus kind it passes back in. The
 * ranking is expected in order, first place first.
 */
#include "HUDText.h"

#include <cstdint>
#include <iomanip>
#include <sstream>

#include "ControlFactors.h"

namespace HUDText
{
BonusType bonusType(const std::string& bonusName, BonusType previous)
{
    if (bonusName.empty())
        return NoBonus;
    if (bonusName == "Boost")
        return Boost;
    if (bonusName == "Mine")
        return Mine;
    if (bonusName == "Shield")
        return Shield;
    if (bonusName == "See Farther")
        return SeeFarther;
    return previous;
}

float speedFactor(unsigned speed)
{
    // 62500 is 250 squared, so the strength grows with the square of the speed: 125 gives 0.25,
    // 250 gives 1 and 500 gives 4.
    const float s = static_cast<float>(speed);
    return s * s / 62500.0f;
}

Positions positions(int playerId, const std::vector<Standing>& ranking)
{
    Positions result;
    size_t place = 0;
    while (place < ranking.size() && ranking[place].id != playerId)
        ++place;
    if (place == ranking.size())
        return result;
    result.place = std::to_string(place + 1);
    // A lone player gets a place but no rows.
    if (ranking.size() < 2)
        return result;
    // Rows fill from the top without gaps, so a missing neighbour leaves the last row hidden. The
    // second of five sees places 1, 2 and 3; the leader sees 1 and 2 in the first two rows.
    size_t row = 0;
    auto show = [&](size_t number, const std::string& name) {
        if (row < result.rows.size())
            result.rows[row] = {true, std::to_string(number), name};
        ++row;
    };
    if (place > 0)
        show(place, ranking[place - 1].name);
    show(place + 1, ranking[place].name);
    if (place + 1 < ranking.size())
        show(place + 2, ranking[place + 1].name);
    return result;
}

namespace
{
void writeVector(std::ostream& out, const char* label, float x, float y, float z)
{
    out << label << " X: " << std::setw(8) << x << " | Y: " << std::setw(8) << y << " | Z: " << std::setw(8) << z
        << "\n";
}
}  // namespace

std::string debugText(bool online, float framesPerSecond, unsigned seed, const glm::vec3& cameraPosition,
                      const glm::vec3& shipPosition, const glm::quat& shipOrientation, const ControlFactors& controls)
{
    std::ostringstream out;
    out << (online ? "Multiplayer" : "Singleplayer") << "\n";
    out << "FPS: " << framesPerSecond << "\n";
    // Seeds from 2147483648 up print as negative numbers: 4294967295 shows as -1.
    out << "Seed: " << static_cast<std::int32_t>(seed) << "\n";
    writeVector(out, "Camera position", cameraPosition.x, cameraPosition.y, cameraPosition.z);
    writeVector(out, "Ship   position", shipPosition.x, shipPosition.y, shipPosition.z);
    writeVector(out, "Ship   orient  ", shipOrientation.x, shipOrientation.y, shipOrientation.z);
    out << "Thrust: " << controls.getThrust() << " | Brake: " << controls.getBrake() << " | Turn: " << controls.getTurn()
        << "\n";
    return out.str();
}
}  // namespace HUDText
