// What the settings screen counts as changed and which controls stay usable.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Screens/SettingsChanges.h"

// Replays each row's marks on an object and compares three nested answers: a mode change is also a
// video change, and a video change also counts as any change.
TEST(SettingsChanges, EachKindOfChangeMarksWhatApplyMustDo)
{
    using Mark = void (SettingsChanges::*)();
    struct Case
    {
        const char* what;
        // Member function pointers let a row spell out its calls in order, which matters where
        // clear comes before or after a mark.
        std::vector<Mark> marks;
        bool any, video, mode;
    } cases[] = {
        {"nothing", {}, false, false, false},
        {"a volume, a key, a list", {&SettingsChanges::markSetting}, true, false, false},
        {"anti-aliasing", {&SettingsChanges::markVideoOption}, true, true, false},
        {"resolution or full screen", {&SettingsChanges::markVideoMode}, true, true, true},
        {"marks add up", {&SettingsChanges::markSetting, &SettingsChanges::markVideoOption}, true, true, false},
        {"cleared", {&SettingsChanges::markVideoMode, &SettingsChanges::clear}, false, false, false},
        {"after clearing", {&SettingsChanges::markVideoMode, &SettingsChanges::clear, &SettingsChanges::markSetting},
         true, false, false},
    };
    for (const Case& c : cases)
    {
        // A new object for each row keeps the marks of one row out of the next.
        SettingsChanges changes;
        for (Mark mark : c.marks)
            (changes.*mark)();
        EXPECT_EQ(changes.any(), c.any) << c.what;
        EXPECT_EQ(changes.videoChanged(), c.video) << c.what;
        EXPECT_EQ(changes.modeChanged(), c.mode) << c.what;
    }
}

// An open dialog or a running capture turns all four controls off. Otherwise the other tabs and
// Back are usable, Apply needs a change and the video tab needs videoEnabled.
TEST(SettingsChanges, ADialogOrACaptureLocksTabsBackAndApply)
{
    struct Case
    {
        bool changed, dialog, capturing, videoEnabled;
        bool videoTab, otherTabs, back, apply;
    } cases[] = {
        // changed dialog capture video -> video others back apply
        {false, false, false, true, true, true, true, false},
        {true, false, false, true, true, true, true, true},
        {true, true, false, true, false, false, false, false},
        {true, false, true, true, false, false, false, false},
        {true, true, true, true, false, false, false, false},
        {true, false, false, false, false, true, true, true},  // entered from a race
        {false, true, false, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SettingsChanges changes;
        // One kind of mark is enough, since the table asks whether something changed and not what.
        if (c.changed)
            changes.markSetting();
        const SettingsChanges::Controls controls = changes.controls(c.dialog, c.capturing, c.videoEnabled);
        // The row's inputs are gathered once, so that a failed check below names the combination
        // it came from.
        const auto row = ::testing::Message() << "changed " << c.changed << ", dialog " << c.dialog << ", capture "
                                              << c.capturing << ", video " << c.videoEnabled;
        EXPECT_EQ(controls.videoTab, c.videoTab) << row;
        EXPECT_EQ(controls.otherTabs, c.otherTabs) << row;
        EXPECT_EQ(controls.back, c.back) << row;
        EXPECT_EQ(controls.apply, c.apply) << row;
    }
}
