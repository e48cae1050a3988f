/*
 * Searches all of a dialog's descendants by name and throws, naming both dialog and widget, rather
 * than return null.
 */
#include "CEGUIDialog.h"

#include <CEGUI/CEGUI.h>

CEGUI::Window* findDialogWidget(CEGUI::Window* dialog, const std::string& name)
{
    CEGUI::Window* widget = dialog->getChildRecursive(name);
    if (widget == nullptr)
        CEGUI_THROW(CEGUI::UnknownObjectException("The dialog '" + dialog->getNamePath() + "' has no widget named '" +
                                                  name + "'."));
    return widget;
}
