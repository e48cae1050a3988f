#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Shell/KeyBindings.h"

// The rules of rebinding the control actions, apart from the widgets that
// show them: the keys read from the file, the keys chosen and not yet
// applied, and one capture at a time that takes the next released key.
class KeyBindingEditor
{
public:
    // What a key released during a capture did.
    struct Outcome
    {
        enum Kind
        {
            Ignored,    // not a key of the keyboard table: the capture goes on
            Cancelled,  // the saved "Cancel" key: the capture ends, nothing changes
            Refused,    // another action has the key in effect: the capture goes on
            Accepted    // the capture ends with the key
        };
        Kind kind;
        int shownKey;               // what the captured action's button shows now (Accepted, Cancelled)
        std::string conflictWith;   // Refused: the action that holds the key
        bool changed;               // Accepted: a new key is pending
    };

    // `actions` in the order the conflicts are looked for (the action list).
    explicit KeyBindingEditor(std::vector<std::string> actions);

    // The keys read from the file; drops every pending key and any capture.
    // A code that names no key stands for the action's default key, which
    // the next changes() writes back.
    void load(const KeyBindings& fromFile);

    int savedKey(const std::string& action) const;
    // The pending key when there is one, else the saved key.
    int keyInEffect(const std::string& action) const;
    bool hasPending(const std::string& action) const { return pending.count(action) != 0; }

    void startCapture(const std::string& action);
    Outcome release(int key);
    // Leaving the page mid-capture: nothing is recorded.
    void abandon();
    bool isCapturing() const { return capturing; }
    const std::string& capturedAction() const { return captured; }

    // The (action, key) pairs that "Apply" writes, in list order.
    std::vector<std::pair<std::string, int>> changes() const;
    void clearPending();

    const std::vector<std::string>& actions() const { return actionList; }

private:
    std::vector<std::string> actionList;
    KeyBindings saved;
    KeyBindings pending;
    std::set<std::string> repaired;
    bool capturing = false;
    std::string captured;
};
