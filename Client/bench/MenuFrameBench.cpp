// Milliseconds per frame of the main menu, at the default window size and at
// 1280x720, with the frame-rate limit off.
#include "FrameBench.h"
#include "Shell/Application.h"
#include "Shell/StateManager.h"

namespace
{
std::vector<double> mainMenuFrames(Application& application)
{
    StateManager stateManager(&application);
    application.registerScreens(stateManager);
    StateParams none;
    stateManager.changeState(stateManager.getState("MainMenuScreen"), none);
    for (int i = 0; i < 60; ++i)  // warm-up: textures, glyphs, first layouts
        stateManager.runOnce();
    return FrameBench::timeFrames(600, [&] { stateManager.runOnce(); });
}
}  // namespace

int main(int argc, char** argv)
{
    return FrameBench::run(argc, argv,
                           {{"main menu 800x600", 800, 600, mainMenuFrames},
                            {"main menu 1280x720", 1280, 720, mainMenuFrames}});
}
