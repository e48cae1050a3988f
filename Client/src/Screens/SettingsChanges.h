#pragma once

// What the settings screen holds unapplied, and which of its controls the
// player may use while a dialog or a key capture is under way.
class SettingsChanges
{
public:
    // A change of anisotropy, shadows, sky, mute, a volume or a key.
    void markSetting() { changed = true; }
    // Anti-aliasing: the window must be rebuilt.
    void markVideoOption();
    // Resolution or full screen: rebuilt, and confirmed within the countdown.
    void markVideoMode();
    void clear();

    bool any() const { return changed; }
    bool videoChanged() const { return video; }
    bool modeChanged() const { return mode; }

    struct Controls
    {
        bool videoTab;   // the video page and its tab button
        bool otherTabs;  // audio, keyboard and gamepads, pages and tab buttons
        bool back;
        bool apply;
    };
    // While a dialog is shown or a key is captured only that dialog or that
    // key's button can be used; the video page stays locked on a screen
    // entered from a race.
    Controls controls(bool dialogOpen, bool capturing, bool videoEnabled) const;

private:
    bool changed = false;
    bool video = false;
    bool mode = false;
};
