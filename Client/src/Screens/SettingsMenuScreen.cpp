// The settings screen as a whole: construction, tabs, the rules that lock
// controls, the dialogs, "Apply", leaving, entering and the frame. The
// pages live in SettingsMenuVideo, SettingsMenuAudio and SettingsMenuKeys.
#include "SettingsMenuScreen.h"

#include <CEGUI/CEGUI.h>

#include "CEGUIDialog.h"
#include "Shell/Application.h"
#include "Shell/BackgroundMusic.h"
#include "Shell/Config.h"
#include "Shell/SFMLKeyboard.h"
#include "Shell/SoundManager.h"

namespace
{
CEGUI::Window* page(CEGUI::Window* layout, const char* name)
{
    return layout->getChild(std::string("ContentWindow/") + name);
}
}  // namespace

// The members are initialized in the order the class declares them, so pages must stay declared
// before the widgets looked up in it, and each dialog before its text and buttons. The body has an
// order too: the sliders get their first values before any handler listens, and setUpKeyButtons()
// fills keyButtons before registerFocusList() reads it.
SettingsMenuScreen::SettingsMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Settings.layout"),
      tabButtons{layout->getChild("VideoBtn"), layout->getChild("AudioBtn"), layout->getChild("KeyboardBtn"),
                 layout->getChild("GamepadsBtn")},
      backButton(layout->getChild("Back")),
      applyButton(layout->getChild("Apply")),
      keyboardResetButton(layout->getChild("ContentWindow/Controls/KeyboardReset")),
      pages{page(layout, "Video"), page(layout, "Audio"), page(layout, "Controls"), page(layout, "Gamepads")},
      keyList(pages[2]->getChild("ScrollablePane")),
      fullscreen(pages[0]->getChild("Fullscreen")),
      resolutions(pages[0]->getChild("Resolutions")),
      msaa(pages[0]->getChild("MSAA")),
      af(pages[0]->getChild("AF")),
      sq(pages[0]->getChild("SQ")),
      skybox(pages[0]->getChild("Skybox")),
      mute(pages[1]->getChild("Mute")),
      masterVolume(pages[1]->getChild("MasterVolume/Slider")),
      musicVolume(pages[1]->getChild("MusicVolume/Slider")),
      effectsVolume(pages[1]->getChild("EffectsVolume/Slider")),
      alert(layout->getChild("Alert")),
      alertText(findDialogWidget(alert, "Text")),
      alertOkButton(findDialogWidget(alert, "Ok")),
      confirm(layout->getChild("Confirm")),
      confirmText(findDialogWidget(confirm, "Text")),
      confirmOkButton(findDialogWidget(confirm, "Ok")),
      confirmCancelButton(findDialogWidget(confirm, "Cancel")),
      timed(layout->getChild("Timed")),
      timedText(findDialogWidget(timed, "Text")),
      timedOkButton(findDialogWidget(timed, "Ok")),
      timedRevertButton(findDialogWidget(timed, "Revert")),
      controllerPictures{pages[3]->getChild("Ps3ControllerImage"), pages[3]->getChild("XboxControllerImage")},
      leftArrow(pages[3]->getChild("LeftArrow")),
      rightArrow(pages[3]->getChild("RightArrow")),
      controllerLabels{pages[3]->getChild("Controller1"), pages[3]->getChild("Controller2"),
                       pages[3]->getChild("Controller3"), pages[3]->getChild("Controller4")},
      keys(Config::getActionNames())
{
    setUpSliders();
    setUpKeyButtons();
    subscribeHandlers();
    applyButton->disable();
    // NoTab tells selectTab() that there is no former page to hide.
    tab = NoTab;
    selectTab(0);
    registerFocusList();
}

void SettingsMenuScreen::subscribe(CEGUI::Window* window, const CEGUI::String& event, std::function<void()> handler)
{
    window->subscribeEvent(event, CEGUI::Event::Subscriber([handler](const CEGUI::EventArgs&) {
                               handler();
                               return true;
                           }));
}

void SettingsMenuScreen::setUpSliders()
{
    for (CEGUI::Window* window : {masterVolume, musicVolume, effectsVolume})
    {
        auto* slider = static_cast<CEGUI::Slider*>(window);
        // The maximum is raised first because a slider clamps its value to the maximum it has at
        // that moment; set earlier, 100 would be cut down.
        slider->setMaxValue(100.0f);
        slider->setClickStep(1.0f);
        slider->setCurrentValue(100.0f);
    }
}

void SettingsMenuScreen::subscribeHandlers()
{
    for (int i = 0; i < 4; ++i)
        subscribe(tabButtons[i], CEGUI::PushButton::EventClicked, [this, i] { onTabClicked(i); });
    subscribe(backButton, CEGUI::PushButton::EventClicked, [this] { onBackClicked(); });
    subscribe(applyButton, CEGUI::PushButton::EventClicked, [this] { onApplyClicked(); });
    subscribe(keyboardResetButton, CEGUI::PushButton::EventClicked, [this] { onResetKeysClicked(); });

    // The handler decides how much "Apply" has to do: resolution and full screen mark a mode
    // change, anti-aliasing a video option, and the other widgets a plain setting.
    subscribe(resolutions, CEGUI::Combobox::EventListSelectionAccepted, [this] { onVideoModeChanged(); });
    subscribe(fullscreen, CEGUI::ToggleButton::EventSelectStateChanged, [this] { onVideoModeChanged(); });
    subscribe(msaa, CEGUI::Combobox::EventListSelectionAccepted, [this] { onVideoOptionChanged(); });
    for (CEGUI::Window* list : {af, sq, skybox})
        subscribe(list, CEGUI::Combobox::EventListSelectionAccepted, [this] { onSettingChanged(); });
    subscribe(mute, CEGUI::ToggleButton::EventSelectStateChanged, [this] { onSettingChanged(); });
    for (CEGUI::Window* slider : {masterVolume, musicVolume, effectsVolume})
        subscribe(slider, CEGUI::Slider::EventValueChanged, [this] { onSettingChanged(); });

    // The alert and the confirmation can be closed by their frame's close button; the countdown's
    // dialog gets no such handler, as it needs an answer.
    subscribe(alert, CEGUI::FrameWindow::EventCloseClicked, [this] { onDialogClosed(); });
    subscribe(alertOkButton, CEGUI::PushButton::EventClicked, [this] { onDialogClosed(); });
    subscribe(confirm, CEGUI::FrameWindow::EventCloseClicked, [this] { onDialogClosed(); });
    subscribe(confirmOkButton, CEGUI::PushButton::EventClicked, [this] { onSaveClicked(); });
    subscribe(confirmCancelButton, CEGUI::PushButton::EventClicked, [this] { onContinueClicked(); });
    subscribe(timedOkButton, CEGUI::PushButton::EventClicked, [this] { onKeepClicked(); });
    subscribe(timedRevertButton, CEGUI::PushButton::EventClicked, [this] { onRevertClicked(); });
    subscribe(leftArrow, CEGUI::PushButton::EventClicked, [this] { onPreviousImageClicked(); });
    subscribe(rightArrow, CEGUI::PushButton::EventClicked, [this] { onNextImageClicked(); });

    // Bound through the base class's method, yet the call is virtual and arrives in this class's
    // onKeyUp().
    layout->subscribeEvent(CEGUI::Window::EventKeyUp,
                           CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}

void SettingsMenuScreen::registerFocusList()
{
    for (CEGUI::Window* window : {tabButtons[0], tabButtons[1], tabButtons[2], tabButtons[3], applyButton, backButton,
                                  resolutions, fullscreen, msaa, af, sq, skybox, mute, masterVolume, musicVolume,
                                  effectsVolume})
        addFocusable(window);
    // Walks the action names instead of keyButtons, because the map would give the buttons in
    // alphabetical order and not in the order of the actions.
    for (const std::string& action : Config::getActionNames())
        addFocusable(keyButtons[action]);
    for (CEGUI::Window* window : {keyboardResetButton, alertOkButton, confirmCancelButton, confirmOkButton,
                                  timedOkButton, timedRevertButton, leftArrow, rightArrow})
        addFocusable(window);
}

// Leaves the shown tab's button disabled and the former one's enabled. Passing the current index
// is allowed: the page is switched off and on again, which setControlsEnabled() uses to restore
// the state of the current tab. NoTab, being outside 0 to 3, touches no page.
void SettingsMenuScreen::selectTab(int index)
{
    if (tab >= 0 && tab < NoTab)
    {
        pages[tab]->disable();
        pages[tab]->hide();
        tabButtons[tab]->enable();
    }
    tab = index;
    if (tab >= 0 && tab < NoTab)
    {
        pages[tab]->enable();
        pages[tab]->show();
        tabButtons[tab]->disable();
    }
}

// Recomputes every lock from the dialogs' visibility, the capture and the change marks, so it must
// run after any of these changed. In a race with no dialog or capture, for instance, the video tab
// stays locked while the other three, "Back" and, after a change, "Apply" are usable.
void SettingsMenuScreen::setControlsEnabled()
{
    const SettingsChanges::Controls controls =
        changeMarks.controls(isDialogOpen(), keys.isCapturing(), videoEnabled);
    pages[0]->setEnabled(controls.videoTab);
    tabButtons[0]->setEnabled(controls.videoTab);
    for (int i = 1; i < 4; ++i)
    {
        pages[i]->setEnabled(controls.otherTabs);
        tabButtons[i]->setEnabled(controls.otherTabs);
    }
    backButton->setEnabled(controls.back);
    // The loop above has just enabled the current tab's own button as well; selecting the tab
    // again disables it. While the controls are locked this is skipped, since selectTab() would
    // enable the page.
    if (controls.otherTabs)
        selectTab(tab);
    applyButton->setEnabled(controls.apply);
    // During a capture only the button that waits for a key stays enabled; otherwise all of them
    // are.
    for (const auto& entry : keyButtons)
        entry.second->setEnabled(!keys.isCapturing() || entry.first == keys.capturedAction());
    keyboardResetButton->setEnabled(!keys.isCapturing());
    // The captured key's button sits in the locked keyboard page and must
    // stay usable, unless a dialog (the conflict message) takes the focus.
    if (keys.isCapturing() && !isDialogOpen() && tab == 2)
    {
        pages[2]->enable();
        keyList->enable();
    }
    // The widget that had the focus may have just been disabled, so the focus is chosen anew.
    focusFirst();
}

// The windows' visibility is the only record of an open dialog, which is why showing or hiding one
// must be followed by setControlsEnabled().
bool SettingsMenuScreen::isDialogOpen() const
{
    return alert->isVisible() || confirm->isVisible() || timed->isVisible();
}

void SettingsMenuScreen::showDialog(CEGUI::Window* dialog)
{
    dialog->show();
    dialog->moveToFront();
    // Comes after show(), or isDialogOpen() would still answer for the state before and leave the
    // page usable behind the dialog.
    setControlsEnabled();
}

void SettingsMenuScreen::hideDialog(CEGUI::Window* dialog)
{
    dialog->hide();
    // If another dialog is still visible, the controls stay locked.
    setControlsEnabled();
}

void SettingsMenuScreen::showAlert(const std::string& text)
{
    alertText->setText(text);
    showDialog(alert);
}

void SettingsMenuScreen::hideAlert()
{
    hideDialog(alert);
}

void SettingsMenuScreen::showConfirm(const std::string& question, const std::string& confirmLabel,
                                     const std::string& declineLabel)
{
    confirmText->setText(question);
    confirmOkButton->setText(confirmLabel);
    confirmCancelButton->setText(declineLabel);
    showDialog(confirm);
}

void SettingsMenuScreen::hideConfirm()
{
    hideDialog(confirm);
}

void SettingsMenuScreen::showRevertCountdown()
{
    // Calling this while the countdown runs starts it again from its full duration, as
    // onSaveClicked() does.
    revertCountdown.start();
    showDialog(timed);
}

void SettingsMenuScreen::hideRevertCountdown()
{
    revertCountdown.stop();
    hideDialog(timed);
}

bool SettingsMenuScreen::onTabClicked(int index)
{
    selectTab(index);
    return true;
}

// Touches one button only. Unlike setControlsEnabled() it does not move the focus, so a player
// dragging a slider keeps it through each change event.
void SettingsMenuScreen::updateApply()
{
    applyButton->setEnabled(changeMarks.controls(isDialogOpen(), keys.isCapturing(), videoEnabled).apply);
}

bool SettingsMenuScreen::markChange(void (SettingsChanges::*mark)())
{
    // Nothing takes effect before "Apply": a change only marks what it must do.
    if (refreshing)
        return true;
    (changeMarks.*mark)();
    updateApply();
    return true;
}

bool SettingsMenuScreen::onSettingChanged()
{
    return markChange(&SettingsChanges::markSetting);
}

bool SettingsMenuScreen::onVideoOptionChanged()
{
    return markChange(&SettingsChanges::markVideoOption);
}

bool SettingsMenuScreen::onVideoModeChanged()
{
    return markChange(&SettingsChanges::markVideoMode);
}

bool SettingsMenuScreen::onDialogClosed()
{
    // The countdown's dialog is closed only by its own buttons or by the time
    // running out: closing another dialog never stops it.
    if (alert->isVisible())
        hideAlert();
    if (confirm->isVisible())
        hideConfirm();
    return true;
}

bool SettingsMenuScreen::onApplyClicked()
{
    if (!changeMarks.any())
        return true;
    applyButton->disable();
    // The video mode comes first because its result decides below between countdown, alert and
    // neither. The writers then only fill the store, and one save() puts all of it in the file
    // before the volumes are applied.
    const VideoApplied video = applyVideoMode();
    writeKeys();
    writeVideoOptions();
    writeAudio();
    Config& config = application->config;
    config.save();
    application->music->applyVolume(config);
    application->soundManager->applyVolume(config);

    // A mode chosen again is confirmed too, or a file that holds another
    // size than the window would never get the player's choice; only a size
    // the display cannot take, leaving the window as it was, needs no
    // confirmation.
    const bool confirmMode = changeMarks.modeChanged() && (video.modeChanged || video.message.empty());
    // Cleared only after confirmMode was read from the marks. refreshKeys() reads the bindings
    // back from the file, so it has to follow the save.
    changeMarks.clear();
    refreshKeys();
    // The two dialog branches update "Apply" through showDialog(); without a dialog it must be
    // done here, and it ends up disabled because the marks are clear.
    if (confirmMode)
        showRevertCountdown();
    else if (!video.message.empty())
        showAlert(video.message);
    else
        updateApply();
    return true;
}

// Also called by onSaveClicked() and onContinueClicked() once the marks are clear: it then leaves
// the screen instead of asking again.
bool SettingsMenuScreen::onBackClicked()
{
    if (changeMarks.any())
        showConfirm("Do you want to save before quitting ?", "Save", "Continue without saving");
    else
        popState();
    return true;
}

bool SettingsMenuScreen::onSaveClicked()
{
    // May open the countdown or an alert while the confirmation is still visible, so what happened
    // is sorted out afterwards. With a new mode the countdown is shown again, in front and with
    // its full time; with no dialog left, the marks are clear and onBackClicked() leaves.
    onApplyClicked();
    const bool countdownRuns = revertCountdown.isRunning();
    hideConfirm();
    if (countdownRuns)
        showRevertCountdown();
    else if (!isDialogOpen())
        onBackClicked();
    // Otherwise "Apply" had something to say: the player reads it first.
    return true;
}

bool SettingsMenuScreen::onContinueClicked()
{
    // Cleared before onBackClicked(), which would otherwise find the changes and show the same
    // question again. The widgets keep the dropped choices until enter() fills them from the file.
    changeMarks.clear();
    hideConfirm();
    onBackClicked();
    return true;
}

void SettingsMenuScreen::back()
{
    if (!isDialogOpen())
    {
        onBackClicked();
        return;
    }
    // The dialog that holds the focus is the one to close, however deep in
    // it the focused widget sits; without a focus in a dialog, the one shown.
    CEGUI::Window* frame = getFocusedWidget();
    // Climbs from the focused widget to the nearest frame window, or to null when there is none.
    while (frame != nullptr && dynamic_cast<CEGUI::FrameWindow*>(frame) == nullptr)
        frame = frame->getParent();
    // With no focus, or a frame that is none of the three dialogs, the visible one is taken: alert
    // before confirmation, and the countdown's when neither is shown.
    if (frame != alert && frame != confirm && frame != timed)
        frame = alert->isVisible() ? alert : confirm->isVisible() ? confirm : timed;
    // The countdown's dialog has no way out but its buttons.
    if (frame != timed)
        onDialogClosed();
}

bool SettingsMenuScreen::onKeyUp(const CEGUI::EventArgs& args)
{
    const auto& keyArgs = static_cast<const CEGUI::KeyEventArgs&>(args);
    const int key = application->keyboard->fromCEGUIKey(keyArgs.scancode);
    // A capture comes first, so that the "Cancel" key reaches captureKey() and does not leave the
    // screen. The comparison below uses the saved key: a newly chosen "Cancel" counts only once it
    // is applied.
    if (keys.isCapturing())
        captureKey(key);
    else if (key == keys.savedKey("Cancel"))
        back();
    else
        AState::onKeyUp(args);
    return true;
}

void SettingsMenuScreen::enter(StateParams& params)
{
    AState::enter(params);
    // Filling the widgets can fire the same events as the player's changes. The flag makes
    // markChange() ignore them, and the marks left from an earlier visit are cleared afterwards.
    refreshing = true;
    refreshVideo();
    refreshAudio();
    refreshKeys();
    refreshing = false;
    changeMarks.clear();
    revertCountdown.stop();
    revertDue = false;
    // Only the presence of the entry counts, not its value. It is read before params goes to
    // releaseParams().
    videoEnabled = params.count("DisableVideo") == 0;

    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(layout);
    layout->activate();
    for (CEGUI::Window* dialog : {alert, confirm, timed})
        dialog->hide();
    refreshGamepads();
    // Without the video page the screen opens on the audio tab.
    selectTab(videoEnabled ? 0 : 1);
    pages[0]->setEnabled(videoEnabled);
    pages[0]->setVisible(videoEnabled && tab == 0);
    tabButtons[0]->disable();
    showPicture(0);
    // Runs after the dialogs were hidden and videoEnabled was set, as both decide what is locked.
    setControlsEnabled();
    releaseParams(params);
}

void SettingsMenuScreen::exit()
{
    AState::exit();
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
    // Ends a capture still waiting for a key, so its button shows the key in effect again and not
    // "Press any key".
    if (keys.isCapturing())
        abandonCapture();
    selectTab(0);
}

bool SettingsMenuScreen::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    if (!AState::frameRenderingQueued(event))
        return false;
    // Skipped, like the countdown, in a frame for which the base class returned false.
    keepFocusedRowInView();
    advanceCountdown(event.timeSinceLastFrame);
    return true;
}

bool SettingsMenuScreen::frameEnded(const Ogre::FrameEvent& event)
{
    (void)event;
    if (revertDue)
    {
        // Reset before the revert, so one expiry rebuilds the window once and not after every
        // following frame.
        revertDue = false;
        revertVideo();
    }
    return true;
}
