#include "MultiMenuScreen.h"

#include <CEGUI/CEGUI.h>

#include "CEGUIDialog.h"

MultiMenuScreen::MultiMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Multiplayer.layout"),
      serversListTab(layout->getChild("ServersList")),
      directConnectionTab(layout->getChild("DirectConnection")),
      contentWindow(layout->getChild("ContentWindow")),
      zelkServers(contentWindow->getChild("ZELKServers")),
      serversList(zelkServers->getChild("ServersList")),
      listConnectButton(zelkServers->getChild("Connect")),
      refreshButton(zelkServers->getChild("Refresh")),
      loading(zelkServers->getChild("Loading")),
      direct(contentWindow->getChild("Direct")),
      login(direct->getChild("Login")),
      server(direct->getChild("Server")),
      port(direct->getChild("Port")),
      directConnectButton(direct->getChild("Connect")),
      backButton(layout->getChild("Back")),
      alert(layout->getChild("Alert")),
      alertText(findDialogWidget(alert, "Text")),
      alertOkButton(findDialogWidget(alert, "Ok"))
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}
