#include "MainMenuScreen.h"

#include <CEGUI/CEGUI.h>

MainMenuScreen::MainMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Main.layout"),
      onlineButton(layout->getChild("Online")),
      localButton(layout->getChild("Local")),
      settingsButton(layout->getChild("Settings")),
      creditsButton(layout->getChild("Credits")),
      quitButton(layout->getChild("Quit")),
      loginFrame(layout->getChild("Login")),
      loginWindow(loginFrame->getChild("LoginWindow")),
      ebLogin(loginWindow->getChild("EBLogin")),
      password(loginWindow->getChild("Password")),
      loginButton(loginWindow->getChild("Login")),
      loading(loginWindow->getChild("Loading")),
      registerButton(loginWindow->getChild("Register")),
      loginQuitButton(loginWindow->getChild("Quit")),
      alertWindow(loginFrame->getChild("AlertWindow")),
      alertText(alertWindow->getChild("Text")),
      offlineButton(alertWindow->getChild("Offline")),
      okButton(alertWindow->getChild("Ok"))
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
    // The password never shows in clear, whatever the layout says.
    static_cast<CEGUI::Editbox*>(password)->setTextMasked(true);
}
