/*
 * Pins down the tables that translate keys and mouse buttons between the game's own codes, CEGUI
 * and SFML. Each key row is checked three ways: code to scan code, code to display text, and scan
 * code back to code. Numbers outside the tables are then tried from both ends and must come back
 * as unknown or no button. No device is read: the two small classes exist so that the inherited
 * lookups can be called.
 */
#include <gtest/gtest.h>

#include "Shell/Keyboard.h"
#include "Shell/Mouse.h"
#include "Shell/SFMLKeyboard.h"
#include "Shell/SFMLMouse.h"

namespace
{
// Supplies the one device query so that the class can be instantiated; the lookups under test are
// inherited from Keyboard.
class TestKeyboard : public Keyboard
{
public:
    bool isKeyPressed(Key) override { return false; }
};

class TestMouse : public Mouse
{
public:
    bool isButtonPressed(Button) override { return false; }
    sf::Vector2i getPosition() override { return {0, 0}; }
};

struct KeyRow
{
    int code;
    int scan;  // DirectInput keyboard scan code
    const char* name;
};

// Our code, the DirectInput scan code of the same key, and its display text.
const KeyRow keys[] = {
    {-1, 0, "Unknown"},
    {0, 30, "A"},   {1, 48, "B"},   {2, 46, "C"},   {3, 32, "D"},   {4, 18, "E"},   {5, 33, "F"},
    {6, 34, "G"},   {7, 35, "H"},   {8, 23, "I"},   {9, 36, "J"},   {10, 37, "K"},  {11, 38, "L"},
    {12, 50, "M"},  {13, 49, "N"},  {14, 24, "O"},  {15, 25, "P"},  {16, 16, "Q"},  {17, 19, "R"},
    {18, 31, "S"},  {19, 20, "T"},  {20, 22, "U"},  {21, 47, "V"},  {22, 17, "W"},  {23, 45, "X"},
    {24, 21, "Y"},  {25, 44, "Z"},
    {26, 11, "0"},  {27, 2, "1"},   {28, 3, "2"},   {29, 4, "3"},   {30, 5, "4"},   {31, 6, "5"},
    {32, 7, "6"},   {33, 8, "7"},   {34, 9, "8"},   {35, 10, "9"},
    {36, 1, "Escape"},
    {37, 29, "LControl"}, {38, 42, "LShift"}, {39, 56, "LAlt"}, {40, 219, "LSystem"},
    {41, 157, "RControl"}, {42, 54, "RShift"}, {43, 184, "RAlt"}, {44, 220, "RSystem"},
    {45, 0, "Menu"},
    {46, 26, "LBracket"}, {47, 27, "RBracket"}, {48, 39, ";"}, {49, 51, ","}, {50, 52, "."},
    {51, 40, ""}, {52, 53, "/"}, {53, 43, "\\"}, {54, 41, "~"}, {55, 13, "="}, {56, 12, "-"},
    {57, 57, "Space"}, {58, 28, "Return"}, {59, 14, "Backspace"}, {60, 15, "Tab"},
    {61, 201, "PageUp"}, {62, 209, "PageDown"}, {63, 207, "End"}, {64, 199, "Home"},
    {65, 210, "Insert"}, {66, 211, "Delete"},
    {67, 78, "="}, {68, 74, "-"}, {69, 55, "*"}, {70, 181, "/"},
    {71, 203, "Left"}, {72, 205, "Right"}, {73, 200, "Up"}, {74, 208, "Down"},
    {75, 82, "Num0"}, {76, 79, "Num1"}, {77, 80, "Num2"}, {78, 81, "Num3"}, {79, 75, "Num4"},
    {80, 76, "Num5"}, {81, 77, "Num6"}, {82, 71, "Num7"}, {83, 72, "Num8"}, {84, 73, "Num9"},
    {85, 59, "F1"},  {86, 60, "F2"},  {87, 61, "F3"},  {88, 62, "F4"},  {89, 63, "F5"},
    {90, 64, "F6"},  {91, 65, "F7"},  {92, 66, "F8"},  {93, 67, "F9"},  {94, 68, "F10"},
    {95, 87, "F11"}, {96, 88, "F12"}, {97, 100, "F13"}, {98, 101, "F14"}, {99, 102, "F15"},
    {100, 197, "Pause"},
};
}  // namespace

TEST(KeyboardTables, EveryCodeHasItsScanCodeAndName)
{
    // Codes -1 to 100 make 102 rows. A row lost or added in an edit stops the test here, before
    // the loop could pass over a gap.
    ASSERT_EQ(sizeof(keys) / sizeof(keys[0]), 102u);
    TestKeyboard keyboard;
    for (const KeyRow& row : keys)
    {
        auto key = static_cast<Keyboard::Key>(row.code);
        EXPECT_EQ(static_cast<int>(keyboard.toCEGUIKey(key)), row.scan) << "key " << row.code;
        EXPECT_EQ(keyboard.getKeyName(key), row.name) << "key " << row.code;
        // Unknown and Menu share scan code 0, which reads back as Unknown.
        int back = row.scan == 0 ? -1 : row.code;
        // The way back goes by scan code, since display texts repeat: codes 55 and 67 both show
        // "=", but their scan codes 13 and 78 tell them apart.
        EXPECT_EQ(keyboard.fromCEGUIKey(static_cast<CEGUI::Key::Scan>(row.scan)), back) << "key " << row.code;
    }
}

TEST(KeyboardTables, CodesOutsideTheTables)
{
    TestKeyboard keyboard;
    // The casts make values that no enumerator has, so a lookup has to cope with numbers above and
    // below its table.
    EXPECT_EQ(keyboard.getKeyName(static_cast<Keyboard::Key>(500)), "Unknown");
    EXPECT_EQ(keyboard.getKeyName(static_cast<Keyboard::Key>(-7)), "Unknown");
    EXPECT_EQ(keyboard.toCEGUIKey(static_cast<Keyboard::Key>(200)), CEGUI::Key::Unknown);
    // Real CEGUI keys that no row has. The Menu code goes out as scan code 0, so AppMenu does not
    // lead back to it.
    EXPECT_EQ(keyboard.fromCEGUIKey(CEGUI::Key::AppMenu), Keyboard::Unknown);
    EXPECT_EQ(keyboard.fromCEGUIKey(CEGUI::Key::NumLock), Keyboard::Unknown);

    // SFML's number comes in as a plain int: 58 keeps its value as Return, and 101 is the first
    // past the last code, 100.
    EXPECT_EQ(SFMLKeyboard::fromSFMLKey(-1), Keyboard::Unknown);
    EXPECT_EQ(SFMLKeyboard::fromSFMLKey(58), Keyboard::Return);
    EXPECT_EQ(SFMLKeyboard::fromSFMLKey(101), Keyboard::Unknown);
    EXPECT_EQ(SFMLKeyboard::fromSFMLKey(1000), Keyboard::Unknown);
}

TEST(MouseTables, ButtonsToTheGuiAndFromSfml)
{
    TestMouse mouse;
    const std::pair<int, CEGUI::MouseButton> rows[] = {
        {-1, CEGUI::NoButton},     {0, CEGUI::LeftButton}, {1, CEGUI::RightButton}, {2, CEGUI::MiddleButton},
        {3, CEGUI::X1Button},      {4, CEGUI::X2Button},   {5, CEGUI::NoButton},    {-9, CEGUI::NoButton},
    };
    for (const auto& row : rows)
        EXPECT_EQ(mouse.toCEGUIButton(static_cast<Mouse::Button>(row.first)), row.second) << row.first;

    // Both ends of the range 0 to 4 and the number just outside each are tried.
    EXPECT_EQ(SFMLMouse::fromSFMLButton(0), Mouse::Left);
    EXPECT_EQ(SFMLMouse::fromSFMLButton(4), Mouse::XButton2);
    EXPECT_EQ(SFMLMouse::fromSFMLButton(5), Mouse::NoButton);
    EXPECT_EQ(SFMLMouse::fromSFMLButton(-1), Mouse::NoButton);
}
