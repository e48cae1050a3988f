/*
 * Keeps the settings as text in a map of sections, seeded with built-in defaults and then overlaid
 * with the user's file. Construction does both steps, or writes the file when it cannot be opened.
 * Loading and defaults go through put, which creates entries, while outside changes go through
 * set, which only alters existing ones, so the defaults and the file together decide which keys
 * exist. Changes stay in memory until save is called. The static key binding helpers share one
 * table of actions, which also supplies the fallback codes.
 */
#include "Config.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>

#include <OgreConfigFile.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreStringConverter.h>

#include "Keyboard.h"
#include "Logger/Logger.h"
#include "Utils.h"

namespace
{
// Must equal the name the render system reports, because applyRenderSystemOptions finds the
// section by that name.
const char* renderSection = "OpenGL Rendering Subsystem";

struct ActionDefault
{
    const char* action;
    int key;
};

// Menu actions exist once; the race actions have a second-keyboard variant
// with the suffix "2".
const ActionDefault actionDefaults[] = {
    {"Enter", Keyboard::Return},      {"Cancel", Keyboard::Escape},      {"Scores", Keyboard::Tab},
    {"Throttle", Keyboard::Up},       {"Brake", Keyboard::Down},         {"TurnLeft", Keyboard::Left},
    {"TurnRight", Keyboard::Right},   {"UseBonus", Keyboard::Space},     {"LookBack", Keyboard::LShift},
    {"ChangeCamera", Keyboard::LAlt}, {"Throttle2", Keyboard::W},        {"Brake2", Keyboard::S},
    {"TurnLeft2", Keyboard::A},       {"TurnRight2", Keyboard::D},       {"UseBonus2", Keyboard::C},
    {"LookBack2", Keyboard::X},       {"ChangeCamera2", Keyboard::Z},
};

// The leading decimal integer of a key code value (blanks skipped, sign
// allowed, the rest ignored); false when there is none or it does not fit.
bool parseKeyCode(const std::string& text, int& key)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a leftover ERANGE would reject a good
    // number.
    errno = 0;
    long value = std::strtol(begin, &end, 10);
    // The INT limits matter where long is wider than int. Text such as "57abc" passes as 57, while
    // "abc" leaves end at begin and fails without touching key.
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    key = static_cast<int>(value);
    return true;
}
}  // namespace

Config::Config()
{
    // The defaults come first so that a key missing from the file still has a value and can be
    // changed through set.
    setDefaults();
    std::ifstream probe(settingsPath());
    if (probe.is_open())
    {
        probe.close();
        load();
    }
    else
    {
        save();
    }
}

const std::string& Config::settingsPath()
{
    static const std::string path = userDataPath("korvane.cfg", "Korvane");
    return path;
}

void Config::setDefaults()
{
    put(renderSection, "FSAA", "0");
    put(renderSection, "Fixed Pipeline Enabled", "Yes");
    put(renderSection, "Full Screen", "No");
    put(renderSection, "RTT Preferred Mode", "FBO");
    put(renderSection, "Video Mode", DefaultVideoMode);
    put(renderSection, "sRGB Gamma Conversion", "No");
    put("Audio", "Muted", "No");
    put("Audio", "MasterVolume", "100");
    put("Audio", "MusicVolume", "100");
    put("Audio", "EffectsVolume", "100");
    put("Graphics", "AnisotropicFiltering", "None");
    put("Graphics", "ShadowsQuality", "Medium");
    put("Graphics", "Skybox", "Quick");
    put("ZELK", "Login", "");
    put("ZELK", "LastDCServerIP", "");
    put("ZELK", "LastDCServerPort", "");
    setControlDefaults();
}

void Config::setControlDefaults()
{
    // Overwrites only the KB_ entries in memory, so it also serves to reset the controls; the file
    // changes at the next save.
    for (const ActionDefault& entry : actionDefaults)
        put("Control Options", std::string("KB_") + entry.action, std::to_string(entry.key));
}

void Config::load()
{
    Ogre::ConfigFile file;
    try
    {
        // A tab, colon or equals sign ends the key, and blanks around key and value are trimmed.
        // save writes the equals sign, so its output reads back here.
        file.load(settingsPath(), "\t:=", true);
    }
    catch (const Ogre::Exception& e)
    {
        // Unreadable after all (removed between the probe and now): keep the defaults.
        Logger::instance().error("Cannot read {}: {}", settingsPath(), e.getDescription());
        return;
    }
    // Sections and keys that have no default are taken over as well, so the next save writes them
    // back instead of dropping them.
    for (const auto& section : file.getSettingsBySection())
    {
        // Equal keys keep their file order in the multimap, so the last line wins.
        for (const auto& setting : section.second)
            put(section.first, setting.first, setting.second);
    }
}

void Config::save()
{
    std::ofstream out(settingsPath(), std::ios::out | std::ios::trunc);
    if (!out.is_open())
        return;
    // The maps are sorted, so sections and keys come out in name order whatever order the file
    // had; comment lines in it are not kept.
    for (const auto& section : _settings)
    {
        out << "[" << section.first << "]\n";
        for (const auto& setting : section.second)
            out << setting.first << "=" << setting.second << "\n";
        out << "\n";
    }
}

void Config::put(const std::string& section, const std::string& key, const std::string& value)
{
    _settings[section][key] = value;
}

void Config::set(const std::string& section, const std::string& key, const std::string& value)
{
    auto s = _settings.find(section);
    if (s == _settings.end())
        return;
    auto k = s->second.find(key);
    if (k == s->second.end())
        return;
    k->second = value;
}

std::string Config::get(const std::string& section, const std::string& key) const
{
    auto s = _settings.find(section);
    if (s == _settings.end())
        return "";
    auto k = s->second.find(key);
    return k == s->second.end() ? "" : k->second;
}

void Config::applyRenderSystemOptions(Ogre::RenderSystem* renderSystem) const
{
    // Only the section named after this render system applies; with a differently named one that
    // has no section, nothing is set.
    auto s = _settings.find(renderSystem->getName());
    if (s == _settings.end())
        return;
    for (const auto& setting : s->second)
        renderSystem->setConfigOption(setting.first, setting.second);
}

void Config::loadKeyBindings(KeyBindings& bindings)
{
    // A new instance reads the file, so changes that another Config holds but has not saved do not
    // reach the bindings.
    Config config;
    for (const ActionDefault& entry : actionDefaults)
    {
        const std::string value = config.get("Control Options", std::string("KB_") + entry.action);
        int key = entry.key;
        if (!parseKeyCode(value, key))
        {
            Logger::instance().error("korvane.cfg: KB_{} holds no key code ('{}'), using the default",
                                     entry.action, value.substr(0, 32));
            key = entry.key;
        }
        bindings[entry.action] = key;
    }
}

const std::vector<std::string>& Config::getActionNames()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const ActionDefault& entry : actionDefaults)
            list.push_back(entry.action);
        return list;
    }();
    return names;
}

int Config::getDefaultKey(const std::string& action)
{
    for (const ActionDefault& entry : actionDefaults)
    {
        if (action == entry.action)
            return entry.key;
    }
    return Keyboard::Unknown;
}

std::string Config::getDefault(const std::string& section, const std::string& key)
{
    // The DefaultsOnly constructor touches no file. The ordinary one would overlay the user's
    // values, and those would be returned as defaults.
    static const Config defaults{DefaultsOnly{}};
    return defaults.get(section, key);
}

std::pair<unsigned, unsigned> Config::parseVideoMode(const std::string& text)
{
    std::string mode;
    for (char c : text)
    {
        if (c != ' ')
            mode += c;
    }
    // Without its blanks, "1280 x 1024 @ 32-bit colour" is "1280x1024@32-bitcolour"; the cut
    // leaves "1280x1024", and the loop below turns that into "1280 1024", the form the vector
    // parser reads. Text without an @ is kept whole, because substr accepts npos as a length.
    mode = mode.substr(0, mode.find('@'));
    for (char& c : mode)
    {
        if (c == 'x')
            c = ' ';
    }
    Ogre::Vector2 size = Ogre::StringConverter::parseVector2(mode, Ogre::Vector2::ZERO);
    // Written as a negated range check so that NaN, which fails every comparison, is refused too.
    // The upper bound keeps the conversion to unsigned within range.
    if (!(size.x >= 0.0f && size.y >= 0.0f && size.x < 65536.0f && size.y < 65536.0f))
        return {0, 0};
    return {static_cast<unsigned>(size.x), static_cast<unsigned>(size.y)};
}

std::pair<unsigned, unsigned> Config::getVideoMode(Ogre::Root* root)
{
    // Asks the live render system rather than the stored settings, so one must already be selected
    // in root.
    Ogre::ConfigOptionMap options = root->getRenderSystem()->getConfigOptions();
    auto it = options.find("Video Mode");
    if (it == options.end())
        return {0, 0};
    return parseVideoMode(it->second.currentValue);
}
