/*
 * Converts between the program's strings and CEGUI's; the cast makes CEGUI decode UTF-8 rather
 * than take single bytes.
 */
#include "CEGUIText.h"

#include <CEGUI/CEGUI.h>

std::string widgetText(const CEGUI::Window* window)
{
    return window->getText().c_str();
}

void setWidgetText(CEGUI::Window* window, const std::string& text)
{
    const CEGUI::String value(reinterpret_cast<const CEGUI::utf8*>(text.c_str()));
    if (window->getText() != value)
        window->setText(value);
}
