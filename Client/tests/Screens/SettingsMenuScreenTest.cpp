// The settings screen driven through the GUI (the pointer, released keys,
// frame time of the test's choosing) and checked against korvane.cfg and the
// window that the desktop sees.
#include <algorithm>

#include <OgreMaterialManager.h>

#include "../Shell/FakeJoystickState.h"
#include "SettingsScreenFixture.h"
#include "Shell/ControllerAssignment.h"
#include "Shell/GamepadManager.h"
#include "Shell/SoundManager.h"
#include "Shell/Window.h"

// Values that fit no choice must still give a usable page: 250 is held at the slider's 100, 3
// becomes "2x", and an unknown level or key code falls back to its default. None of this may count
// as a change by the player.
TEST_F(SettingsMenuScreenTest, EnteringShowsTheFileAsTheNearestChoicesWithApplyDisabled)
{
    start(defaultsWith({{"MusicVolume", "57.8"},
                        {"MasterVolume", "250"},
                        {"Muted", "Yes"},
                        {"ShadowsQuality", "High"},
                        {"Skybox", "Ultra"},
                        {"AnisotropicFiltering", "3"},
                        {"KB_Throttle", "500"},
                        {"KB_Brake2", "10"}}));
    EXPECT_EQ(screen->currentTab(), 0) << "from the main menu: the video tab";
    EXPECT_TRUE(usable(videoWidget("Resolutions")));
    EXPECT_TRUE(widget("Apply")->isDisabled()) << "the refreshes' change events do not count";
    EXPECT_FALSE(screen->changes().any());

    EXPECT_FLOAT_EQ(slider("MusicVolume")->getCurrentValue(), 57.8f);
    EXPECT_FLOAT_EQ(slider("MasterVolume")->getCurrentValue(), 100.0f);
    // Not among the lines replaced above, so this is the volume of the default file.
    EXPECT_FLOAT_EQ(slider("EffectsVolume")->getCurrentValue(), 100.0f);
    EXPECT_TRUE(static_cast<CEGUI::ToggleButton*>(widget("ContentWindow/Audio/Mute"))->isSelected());
    EXPECT_EQ(text(videoWidget("SQ")), "High");
    EXPECT_EQ(text(videoWidget("Skybox")), "Quick") << "a level that does not exist: the default";
    EXPECT_EQ(text(videoWidget("AF")), "2x") << "the nearest level";
    EXPECT_EQ(text(videoWidget("MSAA")), "None");
    EXPECT_EQ(text(videoWidget("Resolutions")), "800x600") << "the window's size, listed or not";
    EXPECT_FALSE(static_cast<CEGUI::ToggleButton*>(videoWidget("Fullscreen"))->isSelected());
    EXPECT_EQ(text(keyButton("Throttle")), "Up") << "a code that names no key: the default";
    // Code 10 is K, a valid key, so it is shown as stored, unlike the 500 given to "Throttle".
    EXPECT_EQ(text(keyButton("Brake2")), "K");
    EXPECT_EQ(text(keyButton("Cancel")), "Escape");

    // The modes are listed in rising order, so the last item is the largest. It equals the test
    // display's own size, which the full-screen tests below expect the window to take.
    auto* resolutions = static_cast<CEGUI::Combobox*>(videoWidget("Resolutions"));
    ASSERT_GE(resolutions->getItemCount(), 1u) << "the display's own mode at least";
    EXPECT_EQ(std::string(resolutions->getListboxItemFromIndex(resolutions->getItemCount() - 1)->getText().c_str()),
              "1280x1024")
        << "the largest last";
    auto* msaa = static_cast<CEGUI::Combobox*>(videoWidget("MSAA"));
    ASSERT_GE(msaa->getItemCount(), 1u);
    EXPECT_EQ(std::string(msaa->getListboxItemFromIndex(0)->getText().c_str()), "None");
}

// Follows one volume from the slider to the file and the music, then does the same with mute,
// comparing the whole file each time so that a stray change to another line fails too.
TEST_F(SettingsMenuScreenTest, ApplyWritesTheNewMusicVolumeAndNothingElseAndTheMusicFollows)
{
    start();
    click(widget("AudioBtn"));
    ASSERT_EQ(screen->currentTab(), 1);
    // Setting the value raises the slider's change event as dragging it would, which is what
    // enables Apply.
    slider("MusicVolume")->setCurrentValue(57.8f);
    EXPECT_FALSE(widget("Apply")->isDisabled());
    // A volume sent on entering or while the slider moved would show here as a value from 0 to
    // 100.
    EXPECT_FLOAT_EQ(music->volume, -1.0f) << "nothing is heard before Apply";
    EXPECT_EQ(file(), defaultSettingsFile());

    click(widget("Apply"));
    EXPECT_EQ(file(), defaultsWith({{"MusicVolume", "57"}})) << "truncated, and only that line changed";
    // The music gets the truncated 57 that was written, not the 57.8 still set on the slider
    // before Apply.
    EXPECT_FLOAT_EQ(music->volume, 57.0f);
    EXPECT_FLOAT_EQ(application->soundManager->getVolume(), 100.0f);
    EXPECT_TRUE(widget("Apply")->isDisabled());
    EXPECT_FALSE(screen->isDialogOpen());

    // Muting silences the music and the sounds but keeps the stored level: the file still says 57
    // while both volumes drop to 0.
    click(widget("ContentWindow/Audio/Mute"));
    click(widget("Apply"));
    EXPECT_EQ(file(), defaultsWith({{"MusicVolume", "57"}, {"Muted", "Yes"}}));
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    EXPECT_FLOAT_EQ(application->soundManager->getVolume(), 0.0f);
}

// Back with a pending change must open the question instead of leaving, and the answer "Continue
// without saving" must drop the change from both the file and the screen.
TEST_F(SettingsMenuScreenTest, LeavingWithAChangeAsksAndContinuingLeavesTheFileAsItWas)
{
    start();
    click(widget("AudioBtn"));
    slider("MusicVolume")->setCurrentValue(20.0f);
    click(widget("Back"));
    ASSERT_TRUE(widget("Confirm")->isVisible());
    EXPECT_EQ(text(dialogButton("Confirm", "Text")), "Do you want to save before quitting ?");
    EXPECT_EQ(text(dialogButton("Confirm", "Ok")), "Save");
    EXPECT_EQ(text(dialogButton("Confirm", "Cancel")), "Continue without saving");
    for (const char* locked : {"VideoBtn", "AudioBtn", "KeyboardBtn", "GamepadsBtn", "Back", "Apply"})
        EXPECT_FALSE(usable(widget(locked))) << locked;
    // The page's own widgets are locked along with the tabs, so nothing behind the question can be
    // altered while it is open.
    EXPECT_FALSE(usable(slider("MusicVolume")));
    EXPECT_TRUE(usable(dialogButton("Confirm", "Cancel")));
    EXPECT_EQ(manager->current(), screen);
    EXPECT_EQ(file(), defaultSettingsFile());

    // The dialog's "Cancel" button carries the label "Continue without saving", so clicking it
    // leaves the screen, whereas the Cancel key closes the dialog and stays.
    click(dialogButton("Confirm", "Cancel"));
    EXPECT_EQ(manager->current(), manager->getState("Under"));
    EXPECT_EQ(file(), defaultSettingsFile());

    StateParams none;
    // The same screen object is entered again with its slider last set to 20, so the 100 below
    // shows that entering reloads the file.
    manager->pushState(screen, none);
    EXPECT_FLOAT_EQ(slider("MusicVolume")->getCurrentValue(), 100.0f) << "the file's value again";
    EXPECT_TRUE(widget("Apply")->isDisabled());
    EXPECT_FALSE(widget("Confirm")->isVisible());
}

// Escape has two meanings that must not run together: with no dialog it acts as Back, and with one
// open it closes just that dialog.
TEST_F(SettingsMenuScreenTest, CancelClosesTheDialogAndNotTheScreenBehindIt)
{
    start();
    click(widget("AudioBtn"));
    slider("EffectsVolume")->setCurrentValue(30.0f);
    releaseKey(Keyboard::Escape);
    ASSERT_TRUE(widget("Confirm")->isVisible()) << "Cancel is Back";
    // If this key also reached the screen behind, Back would run again and the question would
    // reappear or the screen would be left.
    releaseKey(Keyboard::Escape);
    EXPECT_FALSE(widget("Confirm")->isVisible());
    EXPECT_EQ(manager->current(), screen);
    EXPECT_TRUE(usable(widget("Back")));
    EXPECT_TRUE(usable(widget("Apply"))) << "the change is still there to apply";

    click(widget("Back"));
    // With no video mode involved, "Save" can apply and leave in one step; a resolution change has
    // to stay for its countdown.
    click(dialogButton("Confirm", "Ok"));
    EXPECT_EQ(manager->current(), manager->getState("Under")) << "Save applies and leaves";
    EXPECT_EQ(file(), defaultsWith({{"EffectsVolume", "30"}}));
}

// Steps through the countdown with chosen frame times, so the 15 seconds pass without waiting, and
// checks both sides of the moment at which the old size returns.
TEST_F(SettingsMenuScreenTest, AnotherResolutionNotConfirmedComesBackAfterFifteenSeconds)
{
    start();
    ASSERT_EQ(desktopWindowSize(), std::make_pair(800, 600));
    choose("Resolutions", "1280x1024");
    click(widget("Apply"));
    EXPECT_EQ(desktopWindowSize(), std::make_pair(1280, 1024));
    ASSERT_TRUE(widget("Timed")->isVisible());
    for (const char* locked : {"VideoBtn", "AudioBtn", "KeyboardBtn", "GamepadsBtn", "Back", "Apply"})
        EXPECT_FALSE(usable(widget(locked))) << locked;
    EXPECT_TRUE(usable(dialogButton("Timed", "Ok")));

    // One second of frame time takes the countdown from 15 to 14, and the text follows.
    frame(1.0f);
    EXPECT_EQ(text(dialogButton("Timed", "Text")), "Resolution will be reverted in 14 seconds.");
    // Thirteen more seconds make 14 in all: one is left and the new size must still stand.
    for (int second = 2; second <= 14; ++second)
        frame(1.0f);
    EXPECT_EQ(text(dialogButton("Timed", "Text")), "Resolution will be reverted in 1 seconds.");
    EXPECT_EQ(desktopWindowSize(), std::make_pair(1280, 1024));
    // The fifteenth second uses up the countdown, which closes the dialog and restores the window.
    frame(1.0f);
    EXPECT_FALSE(widget("Timed")->isVisible());
    EXPECT_EQ(desktopWindowSize(), std::make_pair(800, 600));
    EXPECT_EQ(file(), defaultSettingsFile()) << "the new mode never reached the file";
    // The page must go back with the window; otherwise the list would show a mode that is neither
    // in use nor in the file.
    EXPECT_EQ(text(videoWidget("Resolutions")), "800x600");
    EXPECT_TRUE(widget("Apply")->isDisabled());
    EXPECT_TRUE(usable(widget("Back")));
}

// The new mode is written when the player confirms it, not when Apply resizes the window.
TEST_F(SettingsMenuScreenTest, ConfirmingKeepsTheNewSizeAndWritesIt)
{
    start();
    choose("Resolutions", "1280x1024");
    click(widget("Apply"));
    frame(5.0f);
    click(dialogButton("Timed", "Ok"));
    EXPECT_FALSE(widget("Timed")->isVisible());
    EXPECT_EQ(file(), defaultsWith({{"Video Mode", "1280x1024"}}));
    // Ten seconds were left at the confirmation, so a countdown still running would end within
    // these 20 and shrink the window.
    frame(20.0f);
    EXPECT_EQ(desktopWindowSize(), std::make_pair(1280, 1024)) << "no revert after a confirmation";
}

// Full screen changes both the size and the window's state, so the revert has to restore both. The
// "Revert" button does so at once, with no frame time passed.
TEST_F(SettingsMenuScreenTest, RevertingFullScreenBringsTheWindowBackUnchanged)
{
    start();
    click(videoWidget("Fullscreen"));
    click(widget("Apply"));
    EXPECT_EQ(desktopWindowSize(), std::make_pair(1280, 1024)) << "the display's size";
    EXPECT_TRUE(application->window->isFullscreen());
    click(dialogButton("Timed", "Revert"));
    EXPECT_EQ(desktopWindowSize(), std::make_pair(800, 600));
    EXPECT_FALSE(application->window->isFullscreen());
    EXPECT_FALSE(static_cast<CEGUI::ToggleButton*>(videoWidget("Fullscreen"))->isSelected());
    EXPECT_TRUE(widget("Apply")->isDisabled()) << "the page shows the file again: nothing to apply";
    EXPECT_EQ(file(), defaultSettingsFile());
}

TEST_F(SettingsMenuScreenTest, TheWindowsOwnSizeChosenOverAnUnusableOneIsConfirmedAndWritten)
{
    // Full screen the window has the display's size, whatever the file says.
    start(defaultsWith({{"Video Mode", "banana"}, {"Full Screen", "Yes"}}));
    ASSERT_EQ(desktopWindowSize(), std::make_pair(1280, 1024));
    // The list shows the file's text as it is, so choosing 1280x1024 is a change to the settings
    // although the window already has that size.
    EXPECT_EQ(text(videoWidget("Resolutions")), "banana");
    choose("Resolutions", "1280x1024");
    click(widget("Apply"));
    ASSERT_TRUE(widget("Timed")->isVisible()) << "a chosen mode is confirmed, changed window or not";
    click(dialogButton("Timed", "Ok"));
    // Confirming replaces the unusable mode and leaves the "Full Screen" line as it was.
    EXPECT_EQ(file(), defaultsWith({{"Video Mode", "1280x1024"}, {"Full Screen", "Yes"}}));
    EXPECT_EQ(desktopWindowSize(), std::make_pair(1280, 1024));
}

// Anti-aliasing is a video change but not a mode change, so Apply writes it straight away and the
// window keeps its size. The choice "4x" is stored as 4.
TEST_F(SettingsMenuScreenTest, AntiAliasingAloneRebuildsTheWindowWithoutACountdown)
{
    start();
    choose("MSAA", "4x");
    click(widget("Apply"));
    EXPECT_FALSE(screen->isDialogOpen());
    EXPECT_EQ(file(), defaultsWith({{"FSAA", "4"}}));
    EXPECT_EQ(desktopWindowSize(), std::make_pair(800, 600));
}

TEST_F(SettingsMenuScreenTest, AnisotropyAppliedIsWrittenAndFiltersTheTextures)
{
    start();
    // The filtering defaults belong to Ogre's material manager and not to the screen, so reading
    // them here shows what Apply really handed to the renderer.
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    choose("AF", "16x");
    click(widget("Apply"));
    EXPECT_EQ(file(), defaultsWith({{"AnisotropicFiltering", "16"}}));
    EXPECT_EQ(materials.getDefaultAnisotropy(), 16u);
    EXPECT_EQ(materials.getDefaultTextureFiltering(Ogre::FT_MIN), Ogre::FO_ANISOTROPIC);
    EXPECT_EQ(materials.getDefaultTextureFiltering(Ogre::FT_MAG), Ogre::FO_ANISOTROPIC);

    choose("AF", "None");
    click(widget("Apply"));
    // "None" writes the default value back, so the whole file matches the untouched one again.
    EXPECT_EQ(file(), defaultSettingsFile());
    // All three filters are checked because linear filtering between mipmaps as well is what makes
    // the result trilinear.
    for (Ogre::FilterType type : {Ogre::FT_MIN, Ogre::FT_MAG, Ogre::FT_MIP})
        EXPECT_EQ(materials.getDefaultTextureFiltering(type), Ogre::FO_LINEAR) << "trilinear, filter " << type;
    EXPECT_FALSE(screen->isDialogOpen()) << "no countdown for a texture setting";
}

TEST_F(SettingsMenuScreenTest, AResolutionTheDisplayCannotTakeKeepsTheWindowWithAMessage)
{
    start();
    // Nothing chosen in the list (the file's mode may be one the display lacks).
    videoWidget("Resolutions")->setText("");
    // Two clicks leave the box as it was, yet the toggling still counts as a change and so makes
    // Apply usable with an empty resolution.
    click(videoWidget("Fullscreen"));
    click(videoWidget("Fullscreen"));
    click(widget("Apply"));
    EXPECT_EQ(desktopWindowSize(), std::make_pair(800, 600));
    EXPECT_FALSE(widget("Timed")->isVisible()) << "the mode did not change: nothing to confirm";
    ASSERT_TRUE(widget("Alert")->isVisible());
    // The message quotes the text that could not be used, here an empty one, and names the size
    // that the window keeps.
    EXPECT_EQ(text(dialogButton("Alert", "Text")), "The display cannot show the resolution '': the window keeps 800x600.");
    click(dialogButton("Alert", "Ok"));
    EXPECT_FALSE(screen->isDialogOpen());
}

// "Save" cannot leave here as it does after a volume change, because the new mode still has to be
// confirmed on this screen.
TEST_F(SettingsMenuScreenTest, SaveAfterAResolutionChangeStaysAndRestartsTheCountdown)
{
    start();
    choose("Resolutions", "1280x1024");
    click(widget("Back"));
    click(dialogButton("Confirm", "Ok"));
    EXPECT_EQ(manager->current(), screen);
    EXPECT_FALSE(widget("Confirm")->isVisible());
    EXPECT_TRUE(widget("Timed")->isVisible());
    // No frame time has been passed since the change, so the full 15 seconds remain.
    EXPECT_FLOAT_EQ(screen->countdown().secondsLeft(), 15.0f);
    EXPECT_EQ(desktopWindowSize(), std::make_pair(1280, 1024));
}

// Goes through one capture with a refused key and then an accepted one. The refusal opens a
// message but does not end the capture, and the accepted key stays pending until Apply.
TEST_F(SettingsMenuScreenTest, AKeyHeldByAnotherActionIsRefusedAndAFreeOneApplied)
{
    start();
    click(widget("KeyboardBtn"));
    click(keyButton("Throttle"));
    ASSERT_TRUE(screen->isCapturing());
    EXPECT_EQ(text(keyButton("Throttle")), "Press any key");
    for (const char* other : {"Brake", "Throttle2", "Enter"})
        EXPECT_FALSE(usable(keyButton(other))) << other;
    EXPECT_FALSE(usable(widget("Back")));
    EXPECT_FALSE(usable(widget("ContentWindow/Controls/KeyboardReset")));

    // Down is the default key of "Brake", so "Throttle" may not take it.
    releaseKey(Keyboard::Down);
    ASSERT_TRUE(widget("Alert")->isVisible());
    EXPECT_EQ(text(dialogButton("Alert", "Text")), "This key is already used by 'Brake'");
    EXPECT_TRUE(screen->isCapturing());
    EXPECT_EQ(text(keyButton("Throttle")), "Press any key");
    click(dialogButton("Alert", "Ok"));
    EXPECT_FALSE(widget("Alert")->isVisible());
    EXPECT_TRUE(screen->isCapturing()) << "the capture waits for another key";

    // K belongs to no action in the default file, so it ends the capture and unlocks the other key
    // buttons.
    releaseKey(Keyboard::K);
    EXPECT_FALSE(screen->isCapturing());
    EXPECT_EQ(text(keyButton("Throttle")), "K");
    EXPECT_TRUE(usable(keyButton("Brake")));
    EXPECT_EQ(file(), defaultSettingsFile()) << "pending until Apply";
    click(widget("Apply"));
    EXPECT_EQ(file(), defaultsWith({{"KB_Throttle", "10"}}));
    // Reading the bindings back from the settings shows that the written code 10 means K outside
    // the screen too.
    KeyBindings race;
    Config::loadKeyBindings(race);
    EXPECT_EQ(race["Throttle"], Keyboard::K) << "what a race reads";
}

TEST_F(SettingsMenuScreenTest, CancelDuringACaptureShowsTheKeyAgainAndResetWritesTheDefaults)
{
    start(defaultsWith({{"KB_Throttle", "10"}, {"KB_Brake2", "11"}}));
    click(widget("KeyboardBtn"));
    click(keyButton("Throttle"));
    // Escape is the Cancel key, so it ends the capture instead of being taken as the new key, and
    // it neither opens a dialog nor leaves the screen.
    releaseKey(Keyboard::Escape);
    EXPECT_FALSE(screen->isCapturing());
    EXPECT_EQ(text(keyButton("Throttle")), "K");
    EXPECT_EQ(manager->current(), screen);
    EXPECT_FALSE(screen->isDialogOpen());

    click(widget("ContentWindow/Controls/KeyboardReset"));
    EXPECT_EQ(file(), defaultSettingsFile()) << "at once, without Apply";
    EXPECT_EQ(text(keyButton("Throttle")), "Up");
    EXPECT_EQ(text(keyButton("Brake2")), "S");

    // A later Apply must not bring the former keys back.
    click(widget("AudioBtn"));
    // A change on another page makes Apply write again; if the screen still held the codes 10 and
    // 11, they would return to the file along with the 90.
    slider("MasterVolume")->setCurrentValue(90.0f);
    click(widget("Apply"));
    EXPECT_EQ(file(), defaultsWith({{"MasterVolume", "90"}}));
}

// The screen itself obeys the Enter binding, so a reset has to change the keys it listens to as
// well as the file and the button texts.
TEST_F(SettingsMenuScreenTest, AfterTheResetTheScreenTakesTheDefaultEnterKey)
{
    start(defaultsWith({{"KB_Enter", "10"}}));  // K
    click(widget("KeyboardBtn"));
    click(widget("ContentWindow/Controls/KeyboardReset"));
    ASSERT_EQ(file(), defaultSettingsFile());

    // From the reset past the hidden dialogs and arrows to the first tab.
    screen->keyPressed(Keyboard::Tab, false, false, false, false);
    ASSERT_EQ(screen->getFocusedWidget(), widget("VideoBtn"));
    // The video tab's button has the focus, so if K still worked as Enter the current tab would
    // become 0 instead of staying at 2.
    releaseKey(Keyboard::K);
    EXPECT_EQ(screen->currentTab(), 2) << "K is no longer the Enter key";
    releaseKey(Keyboard::Return);
    EXPECT_EQ(screen->currentTab(), 0) << "Return presses the focused button";
}

// Entered from a race, the screen opens on the audio tab. The video tab must stay locked after a
// click, after a dialog has closed and after a change of tab, since each of these could enable it
// again.
TEST_F(SettingsMenuScreenTest, FromARaceTheVideoTabStaysLocked)
{
    start("", true);
    EXPECT_EQ(screen->currentTab(), 1) << "the audio tab";
    EXPECT_FALSE(usable(widget("VideoBtn")));
    EXPECT_FALSE(widget("ContentWindow/Video")->isVisible());
    click(widget("VideoBtn"));
    EXPECT_EQ(screen->currentTab(), 1);

    slider("MusicVolume")->setCurrentValue(40.0f);
    // The changed volume makes Back open the question, and Escape then closes it, which unlocks
    // the other tabs.
    click(widget("Back"));
    releaseKey(Keyboard::Escape);
    ASSERT_FALSE(screen->isDialogOpen());
    EXPECT_FALSE(usable(widget("VideoBtn"))) << "after a dialog too";
    click(widget("KeyboardBtn"));
    EXPECT_EQ(screen->currentTab(), 2);
    EXPECT_FALSE(usable(widget("VideoBtn")));
}

TEST_F(SettingsMenuScreenTest, TheGamepadsPageShowsEachSlotAndTogglesItsPictures)
{
    start();
    click(widget("GamepadsBtn"));
    // The expected text includes CEGUI's colour tag, so both the colour and the wording are
    // checked. The test needs a machine with no pad attached.
    for (const char* slot : {"1", "2", "3", "4"})
        EXPECT_EQ(text(widget(std::string("ContentWindow/Gamepads/Controller") + slot)),
                  "[colour='FFBC5D65']Not connected");
    CEGUI::Window* first = widget("ContentWindow/Gamepads/Ps3ControllerImage");
    CEGUI::Window* second = widget("ContentWindow/Gamepads/XboxControllerImage");
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    click(widget("ContentWindow/Gamepads/RightArrow"));
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    click(widget("ContentWindow/Gamepads/RightArrow"));
    EXPECT_TRUE(first->isVisible()) << "two pictures: both arrows toggle";
    // The pictures have been toggled twice and the first is showing, so the left arrow brings up
    // the second just as the right one would.
    click(widget("ContentWindow/Gamepads/LeftArrow"));
    EXPECT_TRUE(second->isVisible());

    // The screen is left with the second picture showing, so the checks after it is entered again
    // prove a reset.
    manager->popState();
    StateParams none;
    manager->pushState(screen, none);
    EXPECT_TRUE(first->isVisible()) << "entering shows the first picture";
    EXPECT_FALSE(second->isVisible());
}

TEST_F(SettingsMenuScreenTest, APadPluggedInWhileShownIsListedWithItsModelAndOfferedToPlayers)
{
    start();
    // Pads this machine does not have, seen through the joystick seam; they
    // outlive the application, which deletes its manager last.
    static FakeJoystickState joysticks;
    delete application->gamepadManager;
    application->gamepadManager = new GamepadManager(joysticks);
    delete application->controllerAssignment;
    // The assignment is built on a given manager, so it is made anew for the replacement. The
    // screen must also be registered again, or it would not hear of the new manager's pads.
    application->controllerAssignment = new ControllerAssignment(application->gamepadManager);
    application->gamepadManager->setListener(screen);
    click(widget("GamepadsBtn"));

    // The pad is plugged into the fake before the manager is told, so its state and name are there
    // to be read. Index 1 is the second slot, shown as "Controller2".
    joysticks.plug(1, "Xbox 360 Controller");
    application->gamepadManager->onConnected(1);
    EXPECT_EQ(text(widget("ContentWindow/Gamepads/Controller2")), "[colour='FF6DC38A']Connected (Xbox 360)");
    EXPECT_EQ(text(widget("ContentWindow/Gamepads/Controller1")), "[colour='FFBC5D65']Not connected");
    const std::vector<std::string> free = application->controllerAssignment->getAvailableDevices();
    EXPECT_NE(std::find(free.begin(), free.end(), "Controller 2"), free.end()) << "the solo setup can offer it";

    // As with plugging in, the fake's state changes first and the notification follows.
    joysticks.pads[1].connected = false;
    application->gamepadManager->onDisconnected(1);
    EXPECT_EQ(text(widget("ContentWindow/Gamepads/Controller2")), "[colour='FFBC5D65']Not connected");
}
