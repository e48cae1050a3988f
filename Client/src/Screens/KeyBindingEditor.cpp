#include "KeyBindingEditor.h"

#include "Logger/Logger.h"
#include "Shell/Config.h"
#include "Shell/Keyboard.h"

namespace
{
bool namesAKey(int code)
{
    return code > Keyboard::Unknown && code < Keyboard::KeyCount;
}
}  // namespace

KeyBindingEditor::KeyBindingEditor(std::vector<std::string> actions) : actionList(std::move(actions)) {}

void KeyBindingEditor::load(const KeyBindings& fromFile)
{
    saved.clear();
    pending.clear();
    repaired.clear();
    capturing = false;
    captured.clear();
    for (const std::string& action : actionList)
    {
        auto found = fromFile.find(action);
        int key = found != fromFile.end() ? found->second : Keyboard::Unknown;
        if (!namesAKey(key))
        {
            // Only a hand-edited file holds such a code; the page shows the
            // default instead of a key nobody can press.
            Logger::instance().error("korvane.cfg: KB_{} = {} names no key, showing the default", action, key);
            key = Config::getDefaultKey(action);
            repaired.insert(action);
        }
        saved[action] = key;
    }
}

int KeyBindingEditor::savedKey(const std::string& action) const
{
    auto found = saved.find(action);
    return found != saved.end() ? found->second : Keyboard::Unknown;
}

int KeyBindingEditor::keyInEffect(const std::string& action) const
{
    auto found = pending.find(action);
    return found != pending.end() ? found->second : savedKey(action);
}

void KeyBindingEditor::startCapture(const std::string& action)
{
    capturing = true;
    captured = action;
}

KeyBindingEditor::Outcome KeyBindingEditor::release(int key)
{
    if (!capturing)
        return {Outcome::Ignored, Keyboard::Unknown, "", false};
    if (key == savedKey("Cancel"))
    {
        // The button goes back to what "Apply" would write for the action.
        capturing = false;
        return {Outcome::Cancelled, keyInEffect(captured), "", false};
    }
    if (!namesAKey(key))
        return {Outcome::Ignored, Keyboard::Unknown, "", false};
    for (const std::string& other : actionList)
    {
        if (other != captured && keyInEffect(other) == key)
            return {Outcome::Refused, Keyboard::Unknown, other, false};
    }
    capturing = false;
    if (key == savedKey(captured))
    {
        // Back to the key of the file: an earlier pending choice is dropped,
        // so what the button shows is what stays.
        pending.erase(captured);
        return {Outcome::Accepted, key, "", false};
    }
    pending[captured] = key;
    return {Outcome::Accepted, key, "", true};
}

void KeyBindingEditor::abandon()
{
    capturing = false;
}

std::vector<std::pair<std::string, int>> KeyBindingEditor::changes() const
{
    std::vector<std::pair<std::string, int>> list;
    for (const std::string& action : actionList)
    {
        if (hasPending(action) || repaired.count(action) != 0)
            list.emplace_back(action, keyInEffect(action));
    }
    return list;
}

void KeyBindingEditor::clearPending()
{
    pending.clear();
}
