#pragma once

#include <map>

#include <CEGUI/InputEvent.h>
#include <SFML/System/Vector2.hpp>

class MouseListener;

// The program's mouse buttons (SFML's numbering) and their GUI counterparts.
class Mouse
{
public:
    enum Button
    {
        NoButton = -1,
        Left = 0,
        Right = 1,
        Middle = 2,
        XButton1 = 3,
        XButton2 = 4
    };

    Mouse();
    virtual ~Mouse();

    virtual bool isButtonPressed(Button button) = 0;
    virtual sf::Vector2i getPosition() = 0;

    void setListener(MouseListener* listener) { _listener = listener; }
    MouseListener* getListener() const { return _listener; }

    // A button outside the table gives CEGUI's NoButton.
    CEGUI::MouseButton toCEGUIButton(Button button) const;

private:
    MouseListener* _listener = nullptr;
    std::map<Button, CEGUI::MouseButton> _guiButtons;
};
