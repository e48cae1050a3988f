// Each frame of the window redraws all of it, whatever the GUI drew last.
#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include "Logger/Logger.h"
#include "Shell/Application.h"
#include "Shell/Window.h"
#include "X11Probe.h"

TEST(WindowFrame, A3DViewIsRedrawnOutsideTheLastGUIWidget)
{
    // Declared before the application, so it is destroyed after it.
    Logger logger("client", "Korvane");
    Application application;
    application.createSceneManagers();
    Ogre::RenderTarget* target = application.root->getRenderTarget("Korvane");
    // The game camera's viewport becomes the only one, so its background colour decides what shows
    // outside the label.
    target->removeAllViewports();
    Ogre::Viewport* viewport =
        target->addViewport(application.root->getSceneManager("GameSceneManager")->getCamera("GameCamera"));

    // A small label in the middle: the GUI clips its drawing to it.
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* root = windows.createWindow("DefaultWindow", "Root");
    CEGUI::Window* label = windows.createWindow("Korvane/StaticText", "Label");
    // From 0.4 to 0.6 of the parent each way: in a window of 800 by 600, x 320 to 480 and y 240 to
    // 360, far from the corners.
    label->setArea(CEGUI::URect(CEGUI::UDim(0.4f, 0), CEGUI::UDim(0.4f, 0), CEGUI::UDim(0.6f, 0), CEGUI::UDim(0.6f, 0)));
    label->setText("3");
    root->addChild(label);
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(root);

    // Red first, then blue: a corner left out of the later frames would still show red. Several
    // frames of each give every buffer the window swaps through its turn.
    viewport->setBackgroundColour(Ogre::ColourValue(1.0f, 0.0f, 0.0f));
    for (int i = 0; i < 5; ++i)
        application.window->render();
    viewport->setBackgroundColour(Ogre::ColourValue(0.0f, 0.0f, 1.0f));
    for (int i = 0; i < 5; ++i)
        application.window->render();

    X11Probe probe;
    ASSERT_TRUE(probe.ok());
    X11Probe::Capture frame;
    ASSERT_TRUE(probe.capture(application.window->getSFMLWindow()->getSystemHandle(), frame));
    for (auto corner : {std::pair<int, int>{5, 5}, {frame.width - 5, 5}, {5, frame.height - 5},
                        {frame.width - 5, frame.height - 5}})
        EXPECT_EQ(frame.at(corner.first, corner.second), 0x0000FFu) << corner.first << ", " << corner.second;

    // The GUI context must let go of the root before it is destroyed, or it would keep a pointer
    // to a dead window.
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
    windows.destroyWindow(root);
}
