#include "CEGUINameTag.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <CEGUI/RendererModules/Ogre/Texture.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreTexture.h>

#include "Logger/Logger.h"

namespace
{
const float TagSize = 200.0f;

CEGUI::OgreRenderer* guiRenderer()
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    return system != nullptr ? dynamic_cast<CEGUI::OgreRenderer*>(system->getRenderer()) : nullptr;
}
}  // namespace

CEGUINameTag::CEGUINameTag(const std::string& name)
{
    CEGUI::OgreRenderer* renderer = guiRenderer();
    if (renderer == nullptr)
    {
        Logger::instance().info("[Scene] No GUI on the engine: the name tag of \"{}\" stays blank", name);
        return;
    }
    try
    {
        nameWindow = CEGUI::WindowManager::getSingleton().loadLayoutFromFile("HUDPlayerName.layout");
        CEGUI::Window* label = nameWindow->getChild("PlayerName");
        // Online, the name is another player's choice: shown as written,
        // never read as the GUI's markup.
        label->setTextParsingEnabled(false);
        label->setText(reinterpret_cast<const CEGUI::utf8*>(name.c_str()));

        nameTarget = renderer->createTextureTarget();
        nameTarget->declareRenderSize(CEGUI::Sizef(TagSize, TagSize));
        nameContext = &CEGUI::System::getSingleton().createGUIContext(*nameTarget);
        nameContext->setRootWindow(nameWindow);

        // Drawn outside the engine's frame: the renderer must not begin and
        // end a frame of its own, which needs a viewport of the engine's.
        // Turning frame control off also turns the GUI's own drawing off
        // (every frame's menus and head-up displays), which turning it
        // back on does not undo.
        const bool frameControl = renderer->isFrameControlExecutionEnabled();
        const bool guiDrawn = renderer->isRenderingEnabled();
        renderer->setFrameControlExecutionEnabled(false);
        renderer->beginRendering();
        nameTarget->clear();
        nameContext->draw();
        renderer->endRendering();
        renderer->setFrameControlExecutionEnabled(frameControl);
        renderer->setRenderingEnabled(guiDrawn);
        // The GUI leaves its last clipping rectangle as the scissor box, and
        // the engine keeps its viewport cached: make it set both afresh. A
        // viewport must stay selected: the GUI's own drawing, later in this
        // frame, begins a frame of the engine's, which needs one.
        Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
        Ogre::Viewport* selected = renderSystem->_getViewport();
        renderSystem->setScissorTest(false);
        renderSystem->_setViewport(nullptr);
        renderSystem->_setViewport(selected);

        textureName = static_cast<CEGUI::OgreTexture&>(nameTarget->getTexture()).getOgreTexture()->getName();
    }
    catch (const std::exception& e)
    {
        // The GUI's errors, and the engine's for a layout file it cannot find.
        Logger::instance().error("[Scene] The name tag of \"{}\" cannot be drawn: {}", name, e.what());
        release();
    }
}

CEGUINameTag::~CEGUINameTag()
{
    release();
}

void CEGUINameTag::release()
{
    if (nameContext != nullptr)
        CEGUI::System::getSingleton().destroyGUIContext(*nameContext);
    if (nameTarget != nullptr)
        guiRenderer()->destroyTextureTarget(nameTarget);
    if (nameWindow != nullptr)
        CEGUI::WindowManager::getSingleton().destroyWindow(nameWindow);
    nameContext = nullptr;
    nameTarget = nullptr;
    nameWindow = nullptr;
    textureName.clear();
}
