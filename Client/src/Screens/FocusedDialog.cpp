/*
 * Climbs two parents from the focused widget; a null on the way reaches the cast, which yields
 * null, and the result is false.
 */
#include "FocusedDialog.h"

#include <CEGUI/CEGUI.h>

#include "Shell/AState.h"

bool closeFocusedDialog(AState& screen)
{
    CEGUI::Window* focused = screen.getFocusedWidget();
    CEGUI::Window* parent = focused != nullptr ? focused->getParent() : nullptr;
    auto* frame = dynamic_cast<CEGUI::FrameWindow*>(parent != nullptr ? parent->getParent() : nullptr);
    if (frame == nullptr)
        return false;
    screen.activateWidget(frame->getCloseButton());
    return true;
}
