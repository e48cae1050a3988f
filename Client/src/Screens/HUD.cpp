/*
 * Shows one player's race state in the widgets of a CEGUI container. The constructor looks the
 * widgets up once and puts them in their starting state; after that update() refreshes positions,
 * bonus and speed, and returns the speed as a factor that the caller can reuse. The bonus kind
 * last shown is remembered, so that its image can be taken down before another goes up.
 */
#include "HUD.h"

#include <CEGUI/CEGUI.h>

#include "CEGUIRemoteText.h"
#include "CEGUIText.h"
#include "IPlayer.h"
#include "RemoteText.h"

namespace
{
const float heldFrameAlpha = 0.8f;
const float emptyFrameAlpha = 0.2f;
}  // namespace

// getChild throws when a name is missing, so the layout must contain every widget named here, and
// SpeedBar must be a progress bar for the cast to hold. The container owns the widgets.
HUD::HUD(CEGUI::Window* container)
    : container(container),
      speedLabel(container->getChild("SpeedLabel")),
      speedBar(static_cast<CEGUI::ProgressBar*>(container->getChild("SpeedBar"))),
      bonusFrame(container->getChild("BonusGUIImage")),
      bonusActive(container->getChild("BonusActiveGUI")),
      positionLabel(container->getChild("PositionLabel")),
      wrongWayIcon(container->getChild("WrongWayIcon")),
      gameOverIcon(container->getChild("GameOverIcon")),
      finishedIcon(container->getChild("FinishedIcon")),
      debugLabel(container->getChild("DebugLabel"))
{
    bonusImages[HUDText::Boost] = container->getChild("SpeedBonusImage");
    bonusImages[HUDText::Shield] = container->getChild("ShieldBonusImage");
    bonusImages[HUDText::Mine] = container->getChild("MineBonusImage");
    bonusImages[HUDText::SeeFarther] = container->getChild("FurtherBonusImage");
    for (int i = 0; i < 3; ++i)
    {
        const std::string row = std::to_string(i + 1);
        rows[i] = {container->getChild("PositionGuiPlayerNumberRow" + row),
                   container->getChild("PositionGuiPlayerNameRow" + row),
                   container->getChild("PositionGuiPlayerRow" + row + "Image")};
    }
    gameOverIcon->hide();
    wrongWayIcon->hide();
    finishedIcon->hide();
    // The images are hidden directly because showBonus reaches just the image of the current kind.
    for (auto& image : bonusImages)
        image.second->hide();
    bonusActive->hide();
    bonusFrame->setAlpha(emptyFrameAlpha);
}

// A kind without an image changes nothing, not even the frame. Going from Boost to such a kind,
// the call with false hides the image and dims the frame to 0.2, and the call with true then
// leaves it dimmed.
void HUD::showBonus(bool shown)
{
    auto image = bonusImages.find(bonusKind);
    if (image == bonusImages.end())
        return;
    image->second->setVisible(shown);
    bonusActive->setVisible(shown);
    bonusFrame->setAlpha(shown ? heldFrameAlpha : emptyFrameAlpha);
}

float HUD::update(unsigned speed, const std::string& bonusName, unsigned playerId, const IGameLogic::Ranking& ranking)
{
    updatePositions(playerId, ranking);
    // Only a change of bonus touches the widgets: each change redraws them.
    const HUDText::BonusType held = HUDText::bonusType(bonusName, bonusKind);
    if (held != bonusKind)
    {
        // The old image must go before bonusKind changes, as showBonus finds its image through
        // that field. Reversed, the old one would stay on screen.
        showBonus(false);
        bonusKind = held;
        showBonus(true);
    }
    setWidgetText(speedLabel, std::to_string(speed));
    const float factor = HUDText::speedFactor(speed);
    speedBar->setProgress(factor);
    return factor;
}

// Copies the ids and names out of the ranking, lets HUDText::positions choose the place and the
// rows to show, then fills the widgets. A row that is not shown keeps its old text, hidden.
void HUD::updatePositions(unsigned playerId, const IGameLogic::Ranking& ranking)
{
    std::vector<HUDText::Standing> standings;
    standings.reserve(ranking.size());
    for (const RankingEntry& entry : ranking)
        standings.push_back({entry.player->getId(), entry.player->getName()});
    const HUDText::Positions positions = HUDText::positions(static_cast<int>(playerId), standings);
    setWidgetText(positionLabel, positions.place);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const HUDText::Row& row = positions.rows[i];
        rows[i].number->setVisible(row.shown);
        rows[i].name->setVisible(row.shown);
        rows[i].image->setVisible(row.shown);
        if (row.shown)
        {
            setWidgetText(rows[i].number, row.number);
            // Online this name was chosen by another player, so it goes through setRemoteText with
            // the name limit, unlike the number made here.
            setRemoteText(rows[i].name, row.name, RemoteTextLimit::Name);
        }
    }
}

void HUD::updateDebug(bool visible, bool online, float framesPerSecond, unsigned seed,
                      const glm::vec3& cameraPosition, const glm::vec3& shipPosition,
                      const glm::quat& shipOrientation, const ControlFactors& controls)
{
    debugLabel->setVisible(visible);
    // The text is built just when it will be seen.
    if (visible)
        setWidgetText(debugLabel, HUDText::debugText(online, framesPerSecond, seed, cameraPosition, shipPosition,
                                                     shipOrientation, controls));
}

void HUD::setWrongWay(bool wrongWay)
{
    wrongWayIcon->setVisible(wrongWay);
}

void HUD::showGameOver()
{
    gameOverIcon->show();
    // updateRacing, which refreshes this icon, does not run for a dead player, so a warning still
    // showing would stay. showFinished hides it for the same reason.
    wrongWayIcon->hide();
}

void HUD::showFinished()
{
    finishedIcon->show();
    wrongWayIcon->hide();
}
