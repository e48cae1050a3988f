/*
 * Maps the program's mouse buttons to CEGUI's through a table filled once in the constructor.
 */
#include "Mouse.h"

Mouse::Mouse()
{
    _guiButtons[NoButton] = CEGUI::NoButton;
    _guiButtons[Left] = CEGUI::LeftButton;
    _guiButtons[Right] = CEGUI::RightButton;
    _guiButtons[Middle] = CEGUI::MiddleButton;
    _guiButtons[XButton1] = CEGUI::X1Button;
    _guiButtons[XButton2] = CEGUI::X2Button;
}

Mouse::~Mouse() {}

CEGUI::MouseButton Mouse::toCEGUIButton(Button button) const
{
    // find() keeps an unlisted button from being added to the table.
    auto it = _guiButtons.find(button);
    return it == _guiButtons.end() ? CEGUI::NoButton : it->second;
}
