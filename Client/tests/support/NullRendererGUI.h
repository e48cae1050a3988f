#pragma once

#include <string>

namespace CEGUI
{
class NullRenderer;
class Window;
}
class SilentCEGUILogger;

// CEGUI without a window: the null renderer with the client's GUI resources
// (the resources folder beside the test program) loaded the way the client
// loads them. One may exist at a time (CEGUI's system is a singleton).
class NullRendererGUI
{
public:
    NullRendererGUI(float width, float height);
    ~NullRendererGUI();

    NullRendererGUI(const NullRendererGUI&) = delete;
    NullRendererGUI& operator=(const NullRendererGUI&) = delete;

    // The root of a freshly loaded layout; destroy it with destroyLayout.
    CEGUI::Window* loadLayout(const std::string& file);
    void destroyLayout(CEGUI::Window* root);

private:
    SilentCEGUILogger* logger;
    CEGUI::NullRenderer* renderer;
};
