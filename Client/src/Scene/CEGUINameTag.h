#pragma once

#include <string>

namespace CEGUI
{
class GUIContext;
class TextureTarget;
class Window;
}

// A player's name drawn once by the GUI into a 200 x 200 texture, from
// "HUDPlayerName.layout" (its child "PlayerName" shows the text). Without a
// GUI on the engine (headless, or a layout that does not load) there is no
// texture and the failure is logged.
class CEGUINameTag
{
public:
    explicit CEGUINameTag(const std::string& name);
    ~CEGUINameTag();

    CEGUINameTag(const CEGUINameTag&) = delete;
    CEGUINameTag& operator=(const CEGUINameTag&) = delete;

    // The engine texture holding the tag; empty when there is none.
    const std::string& getTextureName() const { return textureName; }

private:
    void release();

    CEGUI::Window* nameWindow = nullptr;
    CEGUI::TextureTarget* nameTarget = nullptr;
    CEGUI::GUIContext* nameContext = nullptr;
    std::string textureName;
};
