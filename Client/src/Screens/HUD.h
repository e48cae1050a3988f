#pragma once

#include <array>
#include <map>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "HUDText.h"
#include "IGameLogic.h"

namespace CEGUI
{
class ProgressBar;
class Window;
}
class ControlFactors;

// One player's head-up display in its container of "Game.layout": speed as
// a number and a bar, the held bonus, the place with the neighbours ahead
// and behind, the wrong-way, game-over and finished icons and a debug text.
class HUD
{
public:
    explicit HUD(CEGUI::Window* container);

    // Once per frame; returns the strength of the speed effects (1 at 250).
    float update(unsigned speed, const std::string& bonusName, unsigned playerId, const IGameLogic::Ranking& ranking);
    void updateDebug(bool visible, bool online, float framesPerSecond, unsigned seed, const glm::vec3& cameraPosition,
                     const glm::vec3& shipPosition, const glm::quat& shipOrientation, const ControlFactors& controls);
    void setWrongWay(bool wrongWay);
    void showGameOver();
    void showFinished();
    void onFallen() {}

private:
    struct RowWidgets
    {
        CEGUI::Window* number;
        CEGUI::Window* name;
        CEGUI::Window* image;
    };

    void updatePositions(unsigned playerId, const IGameLogic::Ranking& ranking);
    void showBonus(bool shown);

    CEGUI::Window* container;
    CEGUI::Window* speedLabel;
    CEGUI::ProgressBar* speedBar;
    HUDText::BonusType bonusKind = HUDText::NoBonus;
    CEGUI::Window* bonusFrame;
    std::map<HUDText::BonusType, CEGUI::Window*> bonusImages;
    CEGUI::Window* bonusActive;
    CEGUI::Window* positionLabel;
    std::array<RowWidgets, 3> rows;
    CEGUI::Window* wrongWayIcon;
    CEGUI::Window* gameOverIcon;
    CEGUI::Window* finishedIcon;
    CEGUI::Window* debugLabel;
};
