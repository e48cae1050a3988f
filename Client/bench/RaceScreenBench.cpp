// Milliseconds per frame of a local race on the race screen at 1280x720
// with eight ships, in one view and in four views, the frame-rate limit
// off. The local players' ships and the computer-driven others all race
// with the autopilot. The further cases take one thing away from the
// one-view race each, to show where its time goes.
#include <chrono>
#include <string>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "Autopilot.h"
#include "FakeZELKClient.h"
#include "FrameBench.h"
#include "IGameLogic.h"
#include "IPlayerManager.h"
#include "Scene/Game.h"
#include "Screens/GameScreen.h"
#include "Screens/GameViewport.h"
#include "Shell/Application.h"
#include "Shell/Config.h"
#include "Shell/StateManager.h"

namespace
{
const unsigned Ships = 8;
const unsigned Frames = 600;

struct Race
{
    unsigned views = 1;
    bool shadows = true;    // the settings' default shadows
    bool speedBlur = true;  // each view's "RadialBlur"
    bool gui = true;        // head-up displays and the rest of the GUI
};

// A new race on the screen, the racers beyond the local players joined
// before the ships are built (as remote players are online), the case's
// settings applied to its views.
void startRace(StateManager& stateManager, GameScreen& race, const Race& setup)
{
    StateParams params;
    params["Seed"] = new StateParam();
    params["Seed"]->set<int>(42);
    params["Players"] = new StateParam();
    params["Players"]->set<unsigned>(setup.views);
    stateManager.changeState(&race, params);
    for (unsigned i = setup.views; i < Ships; ++i)
        race.getGame()->getGameLogic()->getPlayerManager()->addPlayer("Racer " + std::to_string(i + 1));
    while (!race.isRaceStarted())
        stateManager.runOnce();
    if (!setup.speedBlur)
    {
        for (GameViewport* view : race.getViewports())
            Ogre::CompositorManager::getSingleton().setCompositorEnabled(view->getViewport(), "RadialBlur", false);
    }
    CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow()->setVisible(setup.gui);
}

// A local player who has finished or died sees a different picture.
bool everyLocalPlayerRaces(const GameScreen& race)
{
    for (const GameViewport* view : race.getViewports())
    {
        if (view->hasEnded())
            return false;
    }
    return true;
}

FrameBench::Measure raceFrames(Race setup)
{
    return [setup](Application& application) {
        if (!setup.shadows)
            application.config.set("Graphics", "ShadowsQuality", "None");
        StateManager stateManager(&application, new FakeZELKClient);
        application.registerScreens(stateManager);
        auto* race = dynamic_cast<GameScreen*>(stateManager.getState("GameScreen"));
        std::vector<double> times;
        times.reserve(Frames);
        // Only frames in which every local player races count; a slow
        // machine may need more than one race for them.
        while (times.size() < Frames)
        {
            startRace(stateManager, *race, setup);
            Autopilot pilot(*race->getGame()->getGameLogic());
            auto frame = [&] {
                pilot.drive();
                stateManager.runOnce();
            };
            // Countdown and the first seconds of racing: textures, glyphs, shadows.
            const auto warmUp = std::chrono::steady_clock::now() + std::chrono::seconds(6);
            while (std::chrono::steady_clock::now() < warmUp && everyLocalPlayerRaces(*race))
                frame();
            // The autopilot's share is not the screen's.
            while (times.size() < Frames && everyLocalPlayerRaces(*race))
            {
                pilot.drive();
                times.push_back(FrameBench::timeFrames(1, [&] { stateManager.runOnce(); }).front());
            }
        }
        return times;
    };
}
}  // namespace

int main(int argc, char** argv)
{
    Race one, four, noShadows, noBlur, noGUI;
    four.views = 4;
    noShadows.shadows = false;
    noBlur.speedBlur = false;
    noGUI.gui = false;
    return FrameBench::run(argc, argv,
                           {{"race, 1 view, 8 ships, 1280x720", 1280, 720, raceFrames(one)},
                            {"race, 4 views, 8 ships, 1280x720", 1280, 720, raceFrames(four)},
                            {"1 view without shadows", 1280, 720, raceFrames(noShadows)},
                            {"1 view without speed blur", 1280, 720, raceFrames(noBlur)},
                            {"1 view without GUI", 1280, 720, raceFrames(noGUI)}});
}
