// The race screen's split-screen layout: one view per local player.
#include "GameScreen.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "GameViewport.h"
#include "Shell/Application.h"
#include "Shell/ControllerAssignment.h"
#include "SplitScreenLayout.h"

namespace
{
Ogre::RenderTarget* renderTarget(Application* application)
{
    return application->root->getRenderTarget("Korvane");
}

// Removing viewports may leave the engine with none selected; the GUI's
// drawing later in this frame needs one.
void selectFirstViewport(Ogre::RenderTarget* target)
{
    if (target->getNumViewports() > 0)
        Ogre::Root::getSingleton().getRenderSystem()->_setViewport(target->getViewport(0));
}

// Matches the camera to the viewport's real pixel size, so a split view is not stretched. The
// casts come before the division: a 960 by 1080 half gives 0.889, where integer division would
// give 0.
void fitAspect(Ogre::Camera* camera, Ogre::Viewport* viewport)
{
    camera->setAspectRatio(static_cast<float>(viewport->getActualWidth()) /
                           static_cast<float>(viewport->getActualHeight()));
}
}  // namespace

// Borrows the menus' viewport instead of adding one, so its mask has to be put back by
// destroyViewports. The zero rectangle goes unused, because the split functions return early for
// fewer than two views.
void GameScreen::createSingleViewport()
{
    wholeScreen->show();
    Ogre::Viewport* main = application->menuViewport;
    main->setVisibilityMask(SplitScreenLayout::viewMask(1));
    viewports.push_back(new GameViewport(application, wholeScreen, 0, 0, game, networkHandler != nullptr, camera,
                                         main, 0.0f, 0.0f, 0.0f, 0.0f));
}

void GameScreen::createSplitViewports(unsigned count)
{
    renderTarget(application)->removeAllViewports();
    // The menus' viewport was among those just removed, so the pointer must not outlive it.
    application->menuViewport = nullptr;
    const SplitScreenLayout::Containers shown = SplitScreenLayout::containers(count);
    wholeScreen->setVisible(shown.wholeScreen);
    demiScreen->setVisible(shown.demiScreen);
    quarterScreen->setVisible(shown.quarterScreen);
    placeholderLogo->setVisible(shown.placeholderLogo);
    hud4->setVisible(shown.hud4);
    unsigned player = 1;
    for (const SplitScreenLayout::View& view : SplitScreenLayout::views(count))
    {
        const int device = application->controllerAssignment->getDeviceIndex(static_cast<int>(player));
        CEGUI::Window* container = layout->getChild(view.container)->getChild(view.hud);
        // The views start without camera or engine viewport. attachSplitViewports supplies both
        // once the list is complete, since it needs the full count and each view's rectangle.
        viewports.push_back(new GameViewport(application, container, player - 1, device, game,
                                             networkHandler != nullptr, nullptr, nullptr, view.rect.left,
                                             view.rect.top, view.rect.width, view.rect.height));
        ++player;
    }
    attachSplitViewports();
}

// Builds the engine viewports for the existing views, at first and again after
// restoreSingleViewport took them away. Each view must let go before removeAllViewports, because
// its compositor instances die with its viewport.
void GameScreen::attachSplitViewports()
{
    if (viewports.size() < 2)
        return;
    for (GameViewport* viewport : viewports)
        viewport->detach();
    Ogre::RenderTarget* target = renderTarget(application);
    target->removeAllViewports();
    application->menuViewport = nullptr;
    for (unsigned i = 1; i <= viewports.size(); ++i)
    {
        GameViewport* view = viewports[i - 1];
        Ogre::Camera* playerCamera = sceneManager->getCamera(SplitScreenLayout::cameraName(i));
        // The second argument is the Z-order, which Ogre requires to be unique on a target; i - 1
        // gives 0, 1, 2 and so on. Camera names and masks count from 1 instead.
        Ogre::Viewport* engineViewport = target->addViewport(playerCamera, static_cast<int>(i) - 1, view->getLeft(),
                                                             view->getTop(), view->getWidth(), view->getHeight());
        engineViewport->setVisibilityMask(SplitScreenLayout::viewMask(i));
        view->attach(playerCamera, engineViewport);
        fitAspect(playerCamera, engineViewport);
    }
    selectFirstViewport(target);
}

// Swaps the split views for one viewport over the whole window. The GameViewport objects stay in
// the list, detached but with their rectangles, so the split can be rebuilt from them.
void GameScreen::restoreSingleViewport()
{
    if (viewports.size() < 2)
        return;
    for (GameViewport* viewport : viewports)
        viewport->detach();
    useWholeWindowViewport();
}

// Callers must have detached or deleted the views first, as this removes the viewports they point
// to.
void GameScreen::useWholeWindowViewport()
{
    Ogre::RenderTarget* target = renderTarget(application);
    target->removeAllViewports();
    application->menuViewport = target->addViewport(camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    fitAspect(camera, application->menuViewport);
    selectFirstViewport(target);
}

void GameScreen::destroyViewports()
{
    // Also removes the players' spot lights; the cameras stay.
    sceneManager->clearScene();
    // The count is taken before the list is cleared, because it decides below how the menus get
    // their viewport back. The views are deleted while their engine viewports still exist, since
    // each destructor takes its listeners off the compositors.
    const size_t count = viewports.size();
    for (GameViewport* viewport : viewports)
        delete viewport;
    viewports.clear();
    if (count >= 2)
    {
        useWholeWindowViewport();
    }
    else if (count == 1 && application->menuViewport != nullptr)
    {
        // The one-player race drew into the menus' viewport: its effects
        // and its mask go with the race.
        Ogre::CompositorManager::getSingleton().removeCompositorChain(application->menuViewport);
        application->menuViewport->setVisibilityMask(0xFFFFFFFF);
    }
    // From here the key handlers pass input to AState again.
    raceStarted = false;
}
