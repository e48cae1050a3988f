/*
 * Keeps three flags that build on each other: a display mode change is also a video option change,
 * and that one also enables "Apply".
 */
#include "SettingsChanges.h"

void SettingsChanges::markVideoOption()
{
    video = true;
    changed = true;
}

void SettingsChanges::markVideoMode()
{
    mode = true;
    markVideoOption();
}

void SettingsChanges::clear()
{
    changed = video = mode = false;
}

SettingsChanges::Controls SettingsChanges::controls(bool dialogOpen, bool capturing, bool videoEnabled) const
{
    const bool free = !dialogOpen && !capturing;
    return {free && videoEnabled, free, free, free && changed};
}
