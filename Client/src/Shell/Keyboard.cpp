/*
 * Translates the program's key codes to CEGUI scan codes and display names, and scan codes back to
 * key codes. One static table is the only source: the constructor copies it into two maps, and the
 * lookups then just read them. A miss in either direction ends in an Unknown value instead of an
 * error, so a caller may pass a code that names no key. A new key needs both an enumerator and a
 * row here, or the build stops at the size check.
 */
#include "Keyboard.h"

namespace
{
using Scan = CEGUI::Key::Scan;

// Ties one key to its scan code and its text. The rows are constants, so the table's length can be
// checked at compile time.
struct KeyEntry
{
    // Indexes both maps, so it must be unique: a repeated key would overwrite the earlier row.
    Keyboard::Key key;
    // May repeat across rows; the reverse lookup then answers with the lowest key number.
    Scan scan;
    // Display text, not an identifier: Dash and Subtract both show "-", and Num0 shows "0" while
    // Numpad0 shows "Num0".
    const char* name;
};

// One row per key, in key order. Menu deliberately has no GUI counterpart:
// it shares Unknown's scan code, so a GUI key event never turns into Menu.
const KeyEntry keyTable[] = {
    {Keyboard::Unknown, CEGUI::Key::Unknown, "Unknown"},
    {Keyboard::A, CEGUI::Key::A, "A"}, {Keyboard::B, CEGUI::Key::B, "B"},
    {Keyboard::C, CEGUI::Key::C, "C"}, {Keyboard::D, CEGUI::Key::D, "D"},
    {Keyboard::E, CEGUI::Key::E, "E"}, {Keyboard::F, CEGUI::Key::F, "F"},
    {Keyboard::G, CEGUI::Key::G, "G"}, {Keyboard::H, CEGUI::Key::H, "H"},
    {Keyboard::I, CEGUI::Key::I, "I"}, {Keyboard::J, CEGUI::Key::J, "J"},
    {Keyboard::K, CEGUI::Key::K, "K"}, {Keyboard::L, CEGUI::Key::L, "L"},
    {Keyboard::M, CEGUI::Key::M, "M"}, {Keyboard::N, CEGUI::Key::N, "N"},
    {Keyboard::O, CEGUI::Key::O, "O"}, {Keyboard::P, CEGUI::Key::P, "P"},
    {Keyboard::Q, CEGUI::Key::Q, "Q"}, {Keyboard::R, CEGUI::Key::R, "R"},
    {Keyboard::S, CEGUI::Key::S, "S"}, {Keyboard::T, CEGUI::Key::T, "T"},
    {Keyboard::U, CEGUI::Key::U, "U"}, {Keyboard::V, CEGUI::Key::V, "V"},
    {Keyboard::W, CEGUI::Key::W, "W"}, {Keyboard::X, CEGUI::Key::X, "X"},
    {Keyboard::Y, CEGUI::Key::Y, "Y"}, {Keyboard::Z, CEGUI::Key::Z, "Z"},
    {Keyboard::Num0, CEGUI::Key::Zero, "0"}, {Keyboard::Num1, CEGUI::Key::One, "1"},
    {Keyboard::Num2, CEGUI::Key::Two, "2"}, {Keyboard::Num3, CEGUI::Key::Three, "3"},
    {Keyboard::Num4, CEGUI::Key::Four, "4"}, {Keyboard::Num5, CEGUI::Key::Five, "5"},
    {Keyboard::Num6, CEGUI::Key::Six, "6"}, {Keyboard::Num7, CEGUI::Key::Seven, "7"},
    {Keyboard::Num8, CEGUI::Key::Eight, "8"}, {Keyboard::Num9, CEGUI::Key::Nine, "9"},
    {Keyboard::Escape, CEGUI::Key::Escape, "Escape"},
    {Keyboard::LControl, CEGUI::Key::LeftControl, "LControl"},
    {Keyboard::LShift, CEGUI::Key::LeftShift, "LShift"},
    {Keyboard::LAlt, CEGUI::Key::LeftAlt, "LAlt"},
    {Keyboard::LSystem, CEGUI::Key::LeftWindows, "LSystem"},
    {Keyboard::RControl, CEGUI::Key::RightControl, "RControl"},
    {Keyboard::RShift, CEGUI::Key::RightShift, "RShift"},
    {Keyboard::RAlt, CEGUI::Key::RightAlt, "RAlt"},
    {Keyboard::RSystem, CEGUI::Key::RightWindows, "RSystem"},
    {Keyboard::Menu, CEGUI::Key::Unknown, "Menu"},
    {Keyboard::LBracket, CEGUI::Key::LeftBracket, "LBracket"},
    {Keyboard::RBracket, CEGUI::Key::RightBracket, "RBracket"},
    {Keyboard::SemiColon, CEGUI::Key::Semicolon, ";"},
    {Keyboard::Comma, CEGUI::Key::Comma, ","},
    {Keyboard::Period, CEGUI::Key::Period, "."},
    {Keyboard::Quote, CEGUI::Key::Apostrophe, ""},
    {Keyboard::Slash, CEGUI::Key::Slash, "/"},
    {Keyboard::BackSlash, CEGUI::Key::Backslash, "\\"},
    {Keyboard::Tilde, CEGUI::Key::Grave, "~"},
    {Keyboard::Equal, CEGUI::Key::Equals, "="},
    {Keyboard::Dash, CEGUI::Key::Minus, "-"},
    {Keyboard::Space, CEGUI::Key::Space, "Space"},
    {Keyboard::Return, CEGUI::Key::Return, "Return"},
    {Keyboard::BackSpace, CEGUI::Key::Backspace, "Backspace"},
    {Keyboard::Tab, CEGUI::Key::Tab, "Tab"},
    {Keyboard::PageUp, CEGUI::Key::PageUp, "PageUp"},
    {Keyboard::PageDown, CEGUI::Key::PageDown, "PageDown"},
    {Keyboard::End, CEGUI::Key::End, "End"},
    {Keyboard::Home, CEGUI::Key::Home, "Home"},
    {Keyboard::Insert, CEGUI::Key::Insert, "Insert"},
    {Keyboard::Delete, CEGUI::Key::Delete, "Delete"},
    {Keyboard::Add, CEGUI::Key::Add, "="},
    {Keyboard::Subtract, CEGUI::Key::Subtract, "-"},
    {Keyboard::Multiply, CEGUI::Key::Multiply, "*"},
    {Keyboard::Divide, CEGUI::Key::Divide, "/"},
    {Keyboard::Left, CEGUI::Key::ArrowLeft, "Left"},
    {Keyboard::Right, CEGUI::Key::ArrowRight, "Right"},
    {Keyboard::Up, CEGUI::Key::ArrowUp, "Up"},
    {Keyboard::Down, CEGUI::Key::ArrowDown, "Down"},
    {Keyboard::Numpad0, CEGUI::Key::Numpad0, "Num0"}, {Keyboard::Numpad1, CEGUI::Key::Numpad1, "Num1"},
    {Keyboard::Numpad2, CEGUI::Key::Numpad2, "Num2"}, {Keyboard::Numpad3, CEGUI::Key::Numpad3, "Num3"},
    {Keyboard::Numpad4, CEGUI::Key::Numpad4, "Num4"}, {Keyboard::Numpad5, CEGUI::Key::Numpad5, "Num5"},
    {Keyboard::Numpad6, CEGUI::Key::Numpad6, "Num6"}, {Keyboard::Numpad7, CEGUI::Key::Numpad7, "Num7"},
    {Keyboard::Numpad8, CEGUI::Key::Numpad8, "Num8"}, {Keyboard::Numpad9, CEGUI::Key::Numpad9, "Num9"},
    {Keyboard::F1, CEGUI::Key::F1, "F1"}, {Keyboard::F2, CEGUI::Key::F2, "F2"},
    {Keyboard::F3, CEGUI::Key::F3, "F3"}, {Keyboard::F4, CEGUI::Key::F4, "F4"},
    {Keyboard::F5, CEGUI::Key::F5, "F5"}, {Keyboard::F6, CEGUI::Key::F6, "F6"},
    {Keyboard::F7, CEGUI::Key::F7, "F7"}, {Keyboard::F8, CEGUI::Key::F8, "F8"},
    {Keyboard::F9, CEGUI::Key::F9, "F9"}, {Keyboard::F10, CEGUI::Key::F10, "F10"},
    {Keyboard::F11, CEGUI::Key::F11, "F11"}, {Keyboard::F12, CEGUI::Key::F12, "F12"},
    {Keyboard::F13, CEGUI::Key::F13, "F13"}, {Keyboard::F14, CEGUI::Key::F14, "F14"},
    {Keyboard::F15, CEGUI::Key::F15, "F15"},
    {Keyboard::Pause, CEGUI::Key::Pause, "Pause"},
};
// KeyCount leaves out Unknown, which is -1, hence the extra one: the last key, Pause, is 100, so
// KeyCount is 101 and the table needs 102 rows. Only the number is checked; a missing key offset
// by a duplicated one would still compile.
static_assert(sizeof(keyTable) / sizeof(keyTable[0]) == Keyboard::KeyCount + 1,
              "one row for Unknown and one per key");
}  // namespace

// Fills the maps once; no method here changes them later, so the lookups can be const.
Keyboard::Keyboard()
{
    for (const KeyEntry& entry : keyTable)
    {
        _scanCodes[entry.key] = entry.scan;
        _names[entry.key] = entry.name;
    }
}

Keyboard::~Keyboard() {}

// Menu gives CEGUI's Unknown just as an unlisted code does, so the result cannot tell the two
// apart, and passing it back through fromCEGUIKey yields Unknown, not Menu.
CEGUI::Key::Scan Keyboard::toCEGUIKey(Key key) const
{
    // Uses find() because operator[] would insert an entry for a missed code and does not compile
    // in a const method.
    auto it = _scanCodes.find(key);
    return it == _scanCodes.end() ? CEGUI::Key::Unknown : it->second;
}

// Searches entry by entry because the map is ordered by key, not by scan code; that is at most 102
// comparisons a call.
Keyboard::Key Keyboard::fromCEGUIKey(CEGUI::Key::Scan scan) const
{
    // In key order, so Unknown answers for the scan code it shares with Menu.
    for (const auto& entry : _scanCodes)
    {
        if (entry.second == scan)
            return entry.first;
    }
    // Reached for a scan code that no row lists.
    return Unknown;
}

// Returns a copy, so the text stays valid after the keyboard object is gone.
std::string Keyboard::getKeyName(Key key) const
{
    auto it = _names.find(key);
    return it == _names.end() ? "Unknown" : it->second;
}
