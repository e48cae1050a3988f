#pragma once

#include <string>

namespace CEGUI
{
class Window;
}

// Widget texts as the program's UTF-8 strings.
std::string widgetText(const CEGUI::Window* window);
// Sets the text only when it differs: every new text re-lays the widget
// out, which the race's per-frame labels cannot afford for nothing.
void setWidgetText(CEGUI::Window* window, const std::string& text);
