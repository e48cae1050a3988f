// A name tag drawn while a frame is being made leaves the GUI drawing the
// window's frames, and the engine a viewport to draw them in.
#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <Ogre.h>
#include <gtest/gtest.h>

#include "Logger/Logger.h"
#include "Scene/CEGUINameTag.h"
#include "Shell/Application.h"
#include "Shell/Window.h"

TEST(NameTag, LeavesTheGUIDrawingEveryFrame)
{
    Logger logger("client", "Korvane");
    Application application;
    application.createSceneManagers();
    Ogre::RenderTarget* target = application.root->getRenderTarget("Korvane");
    target->removeAllViewports();
    target->addViewport(application.root->getSceneManager("GameSceneManager")->getCamera("GameCamera"));
    application.window->render();

    CEGUINameTag tag("Ann");
    EXPECT_FALSE(tag.getTextureName().empty());
    EXPECT_TRUE(application.guiRenderer->isRenderingEnabled());
    EXPECT_TRUE(application.guiRenderer->isFrameControlExecutionEnabled());
    EXPECT_NE(application.root->getRenderSystem()->_getViewport(), nullptr);
    // The GUI begins a frame of the engine's, which needs a viewport.
    EXPECT_NO_THROW(application.window->render());
}
