// The conflict rules of rebinding a control action, over the default keys.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Logger/Logger.h"
#include "Screens/KeyBindingEditor.h"
#include "Shell/Config.h"
#include "Shell/Keyboard.h"

namespace
{
using Outcome = KeyBindingEditor::Outcome;

// Returns a fresh map for each call, so a test can edit its copy.
KeyBindings defaultKeys()
{
    KeyBindings keys;
    for (const std::string& action : Config::getActionNames())
        keys[action] = Config::getDefaultKey(action);
    return keys;
}

// One rebinding step: the action passed to startCapture() and the key then passed to release().
struct Capture
{
    std::string action;
    int key;
};

// One row: the earlier captures set up pending changes, then a single capture is judged.
struct Case
{
    const char* what;
    std::vector<Capture> before;  // captures made first, each accepted
    Capture capture;
    Outcome::Kind kind;
    // The action that holds the key. Empty unless the key is refused.
    std::string conflictWith;
    // True only if the capture leaves the action with a key other than its saved one. Going back
    // to the saved key is accepted but counts as no change.
    bool changed;
    // The 0 in refused and ignored rows is a filler that the test does not compare.
    int shown;  // Accepted, Cancelled
};

// Conflicts are judged by the keys in effect, pending ones included. Once Brake2 has moved from S
// to K, Throttle may take S but not K. Cancel is the exception: with BackSpace pending for it,
// Escape still abandons a capture, because the saved key counts there.
const Case cases[] = {
    {"a key that another action holds", {}, {"Throttle", Keyboard::Down}, Outcome::Refused, "Brake", false, 0},
    {"the second keyboard's keys count too", {}, {"Throttle", Keyboard::W}, Outcome::Refused, "Throttle2", false, 0},
    {"the menu actions' keys count too", {}, {"UseBonus", Keyboard::Tab}, Outcome::Refused, "Scores", false, 0},
    {"a free key", {}, {"Throttle", Keyboard::K}, Outcome::Accepted, "", true, Keyboard::K},
    {"a key freed by a pending change", {{"Brake2", Keyboard::K}}, {"Throttle", Keyboard::S}, Outcome::Accepted, "",
     true, Keyboard::S},
    {"a key taken by a pending change", {{"Brake2", Keyboard::K}}, {"Throttle", Keyboard::K}, Outcome::Refused,
     "Brake2", false, 0},
    {"the action's own key", {}, {"Throttle", Keyboard::Up}, Outcome::Accepted, "", false, Keyboard::Up},
    {"back to the own key drops the pending one", {{"Throttle", Keyboard::K}}, {"Throttle", Keyboard::Up},
     Outcome::Accepted, "", false, Keyboard::Up},
    {"the Cancel key abandons", {}, {"Throttle", Keyboard::Escape}, Outcome::Cancelled, "", false, Keyboard::Up},
    {"abandoning shows the pending key", {{"Throttle", Keyboard::K}}, {"Throttle", Keyboard::Escape},
     Outcome::Cancelled, "", false, Keyboard::K},
    {"Cancel is the saved one until applied", {{"Cancel", Keyboard::BackSpace}}, {"Throttle", Keyboard::Escape},
     Outcome::Cancelled, "", false, Keyboard::Up},
    {"a released key without a code", {}, {"Throttle", Keyboard::Unknown}, Outcome::Ignored, "", false, 0},
    {"a code beyond the keyboard", {}, {"Throttle", 500}, Outcome::Ignored, "", false, 0},
};

}  // namespace

TEST(KeyBindingEditor, AcceptsOrRefusesTheReleasedKey)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new editor for each row, so pending keys do not leak from one row into the next.
        KeyBindingEditor editor(Config::getActionNames());
        editor.load(defaultKeys());
        for (const Capture& earlier : c.before)
        {
            editor.startCapture(earlier.action);
            // If the setup is not accepted the row would test something else, so the test stops
            // here.
            ASSERT_EQ(editor.release(earlier.key).kind, Outcome::Accepted) << earlier.action;
        }
        editor.startCapture(c.capture.action);
        // Read before the release, so that a refused or ignored key can be shown to have altered
        // nothing.
        const int before = editor.keyInEffect(c.capture.action);
        const Outcome outcome = editor.release(c.capture.key);

        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.conflictWith, c.conflictWith);
        EXPECT_EQ(outcome.changed, c.changed);
        const bool goesOn = c.kind == Outcome::Refused || c.kind == Outcome::Ignored;
        EXPECT_EQ(editor.isCapturing(), goesOn) << "a refused or ignored key leaves the capture waiting";
        if (goesOn)
        {
            EXPECT_EQ(editor.keyInEffect(c.capture.action), before);
            // The capture is still open, so there is no final key to compare.
            continue;
        }
        EXPECT_EQ(outcome.shownKey, c.shown);
        EXPECT_EQ(editor.keyInEffect(c.capture.action), c.shown) << "the button shows what Apply writes";
        // The saved keys are the defaults here, so a key is pending exactly when it differs from
        // the default.
        EXPECT_EQ(editor.hasPending(c.capture.action), c.shown != Config::getDefaultKey(c.capture.action));
    }
}

// The second release comes without another startCapture(), because the refusal of W must leave the
// first capture open for K.
TEST(KeyBindingEditor, ARefusedKeyLeavesTheCaptureToTheNextKey)
{
    KeyBindingEditor editor(Config::getActionNames());
    editor.load(defaultKeys());
    editor.startCapture("Throttle");
    EXPECT_EQ(editor.release(Keyboard::W).kind, Outcome::Refused);
    const Outcome next = editor.release(Keyboard::K);
    EXPECT_EQ(next.kind, Outcome::Accepted);
    EXPECT_TRUE(next.changed);
    EXPECT_FALSE(editor.isCapturing());
}

// A swap needs one of the two keys to be given up first, since the other action holds it until
// then.
TEST(KeyBindingEditor, TwoActionsCannotSwapKeysDirectly)
{
    KeyBindingEditor editor(Config::getActionNames());
    editor.load(defaultKeys());
    editor.startCapture("Throttle");
    EXPECT_EQ(editor.release(Keyboard::Down).kind, Outcome::Refused);
    // The refused capture is still waiting, so it is closed before the next one starts.
    editor.abandon();
    // Through a free key it works.
    for (Capture step : {Capture{"Throttle", Keyboard::K}, Capture{"Brake", Keyboard::Up},
                         Capture{"Throttle", Keyboard::Down}})
    {
        // Throttle moves to K and gives up Up, Brake takes Up and gives up Down, and Throttle then
        // takes Down.
        editor.startCapture(step.action);
        EXPECT_EQ(editor.release(step.key).kind, Outcome::Accepted) << step.action;
    }
    // Only the final key of each action is listed; the detour over K leaves no entry.
    EXPECT_EQ(editor.changes(), (std::vector<std::pair<std::string, int>>{{"Throttle", Keyboard::Down},
                                                                           {"Brake", Keyboard::Up}}))
        << "in the order of the action list";
}

TEST(KeyBindingEditor, LoadingDropsPendingKeysAndStandsInForKeysThatAreNone)
{
    Logger logger{"client", "Korvane"};  // the stand-ins are logged
    KeyBindingEditor editor(Config::getActionNames());
    editor.load(defaultKeys());
    editor.startCapture("Throttle");
    editor.release(Keyboard::K);
    // Left open on purpose, so that load() has a running capture to end as well as a pending key
    // to drop.
    editor.startCapture("Brake");

    // Two bindings that are no usable keys, and one valid key that differs from the default.
    KeyBindings edited = defaultKeys();
    edited["UseBonus2"] = 500;
    edited["LookBack"] = Keyboard::Unknown;
    edited["Throttle2"] = Keyboard::P;
    editor.load(edited);
    EXPECT_FALSE(editor.isCapturing());
    EXPECT_FALSE(editor.hasPending("Throttle"));
    EXPECT_EQ(editor.keyInEffect("Throttle"), Keyboard::Up);
    EXPECT_EQ(editor.savedKey("Throttle2"), Keyboard::P);
    EXPECT_EQ(editor.savedKey("UseBonus2"), Keyboard::C) << "the default stands in";
    EXPECT_EQ(editor.savedKey("LookBack"), Keyboard::LShift);
    EXPECT_EQ(editor.changes(), (std::vector<std::pair<std::string, int>>{{"LookBack", Keyboard::LShift},
                                                                           {"UseBonus2", Keyboard::C}}))
        << "and is written back with the next changes";

    editor.startCapture("UseBonus");
    EXPECT_EQ(editor.release(Keyboard::C).conflictWith, "UseBonus2") << "the key shown is the key in effect";
}
