#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KeyBindings.h"

namespace Ogre
{
class RenderSystem;
class Root;
}

// The client's settings: text values by section and key, kept in memory and
// persisted in korvane.cfg in the per-user folder. Every construction reads
// the file again (or writes it with the defaults when it is missing).
class Config
{
public:
    // The window size of a new settings file.
    static constexpr const char* DefaultVideoMode = "800x600";

    Config();

    // Rewrites the whole file from memory; a file that cannot be written is left alone.
    void save();

    // Replaces the value of an existing key; never creates a section or a key.
    void set(const std::string& section, const std::string& key, const std::string& value);
    // The value, or the empty text when the section or the key does not exist.
    std::string get(const std::string& section, const std::string& key) const;

    // Hands every key of the render system's own section to it.
    void applyRenderSystemOptions(Ogre::RenderSystem* renderSystem) const;

    // "KB_" + action = default key code for every action, created when missing.
    void setControlDefaults();

    // Fills the bindings from a fresh read of the file.
    static void loadKeyBindings(KeyBindings& bindings);
    // The seventeen control actions, in the order every list of them follows.
    static const std::vector<std::string>& getActionNames();
    // The default key code of an action (Keyboard::Unknown for a name that is none).
    static int getDefaultKey(const std::string& action);
    // The value a new file holds for the key; the empty text for a key it has not.
    static std::string getDefault(const std::string& section, const std::string& key);
    // Width and height of the render system's current "Video Mode"; (0, 0) when it has none.
    static std::pair<unsigned, unsigned> getVideoMode(Ogre::Root* root);
    // Parses a video mode text ("800x600", "1280 x 1024 @ 32-bit colour"); (0, 0) when it is none.
    static std::pair<unsigned, unsigned> parseVideoMode(const std::string& text);

    // The path of korvane.cfg, resolved once (creating the per-user folder).
    static const std::string& settingsPath();

    using Section = std::map<std::string, std::string>;
    const std::map<std::string, Section>& sections() const { return _settings; }

private:
    struct DefaultsOnly
    {
    };
    explicit Config(DefaultsOnly) { setDefaults(); }

    void setDefaults();
    void load();
    void put(const std::string& section, const std::string& key, const std::string& value);

    std::map<std::string, Section> _settings;
};
