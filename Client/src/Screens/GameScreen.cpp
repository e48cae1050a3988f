#include "GameScreen.h"

#include <CEGUI/CEGUI.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "Shell/Application.h"

GameScreen::GameScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Game.layout"),
      menu(layout->getChild("Menu")),
      resumeButton(menu->getChild("Resume")),
      settingsButton(menu->getChild("Settings")),
      quitButton(menu->getChild("Quit")),
      scores(layout->getChild("Scores")),
      scoreEntryTemplate(scores->getChild("Entry")),
      scoreBody(scores->getChild("Body")),
      loadingScreen(layout->getChild("LoadingScreen")),
      progressBar(loadingScreen->getChild("Progress")),
      wholeScreen(layout->getChild("WholeScreen")),
      demiScreen(layout->getChild("DemiScreen")),
      quarterScreen(layout->getChild("QuarterScreen")),
      hud4(quarterScreen->getChild("HUD4")),
      placeholderLogo(quarterScreen->getChild("PlaceholderLogo")),
      countdownLabel(layout->getChild("CountdownLabel"))
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
    // The race has its own scene and camera; enter binds the main viewport to it.
    sceneManager = application->root->getSceneManager("GameSceneManager");
    camera = sceneManager->getCamera("GameCamera");
}
