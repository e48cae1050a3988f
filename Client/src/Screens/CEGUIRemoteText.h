#pragma once

#include <cstddef>
#include <string>

namespace CEGUI
{
class ListboxTextItem;
class Window;
}

// Widgets showing text that another host chose: the text goes through
// displayableText and the GUI's markup parsing is off, so a name such as
// "[colour='FF000000']" is shown as written instead of changing the widget.
void setRemoteText(CEGUI::Window* window, const std::string& text, std::size_t maxCodePoints,
                   bool keepLineBreaks = false);
// A list row of such a text (item id 0, no user data, owned by the list it
// joins). It measures its text once: the lists ask every row's size again
// for each row added, which would make a list of thousands take seconds.
CEGUI::ListboxTextItem* makeRemoteTextItem(const std::string& text, std::size_t maxCodePoints);
