#pragma once

#include <string>

namespace CEGUI
{
class Window;
}

// A dialog (a frame window of the DialogWindow look) keeps its widgets in the
// frame's client-area auto window, two levels below the frame, which is what
// closing a dialog from its focused button relies on. CEGUI's name paths do
// not pass through auto windows, so the widgets are found among the dialog's
// descendants. Throws CEGUI::UnknownObjectException when the layout lacks one.
CEGUI::Window* findDialogWidget(CEGUI::Window* dialog, const std::string& name);
