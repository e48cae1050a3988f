#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <CEGUI/String.h>

#include "KeyBindingEditor.h"
#include "RevertCountdown.h"
#include "SettingsChanges.h"
#include "Shell/AState.h"
#include "VideoChoices.h"

// Where every setting of the client is changed: video, audio, key bindings
// and the gamepads' status, on four tabs. Changes are written to the
// settings only by "Apply"; the pages show the file as it stands whenever
// the screen is entered. A new display mode must be confirmed in time or
// the former one comes back.
class SettingsMenuScreen : public AState
{
public:
    SettingsMenuScreen(StateManager* stateManager, Application* application);

    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
    bool frameEnded(const Ogre::FrameEvent& event) override;
    void enter(StateParams& params) override;
    void exit() override;
    void back() override;
    bool onKeyUp(const CEGUI::EventArgs& args) override;
    void gamepadConnected(unsigned id) override;
    void gamepadDisconnected(unsigned id) override;

    static constexpr int NoTab = 4;

    int currentTab() const { return tab; }
    bool isDialogOpen() const;
    bool isCapturing() const { return keys.isCapturing(); }
    const SettingsChanges& changes() const { return changeMarks; }
    const RevertCountdown& countdown() const { return revertCountdown; }

private:
    // Construction.
    void setUpSliders();
    void setUpKeyButtons();
    void subscribeHandlers();
    void registerFocusList();
    // Binds a handler that needs no event arguments; the GUI is told it was handled.
    static void subscribe(CEGUI::Window* window, const CEGUI::String& event, std::function<void()> handler);

    // Tabs, controls and dialogs.
    void selectTab(int index);
    void setControlsEnabled();
    // "Apply" is usable exactly when something changed and nothing else is under way.
    void updateApply();
    void showAlert(const std::string& text);
    void hideAlert();
    void showConfirm(const std::string& question, const std::string& confirmLabel, const std::string& declineLabel);
    void hideConfirm();
    void showRevertCountdown();
    void hideRevertCountdown();
    void showDialog(CEGUI::Window* dialog);
    void hideDialog(CEGUI::Window* dialog);

    // Handlers.
    bool onTabClicked(int index);
    bool onBackClicked();
    bool onApplyClicked();
    bool markChange(void (SettingsChanges::*mark)());
    bool onSettingChanged();
    bool onVideoOptionChanged();
    bool onVideoModeChanged();
    bool onDialogClosed();
    bool onSaveClicked();
    bool onContinueClicked();
    bool onKeepClicked();
    bool onRevertClicked();
    bool onPreviousImageClicked();
    bool onNextImageClicked();

    // Video page.
    std::string renderSystemName() const;
    void refreshVideo();
    struct VideoApplied
    {
        bool modeChanged;     // the window now has another size or mode
        std::string message;  // for the player when the chosen size could not be used
    };
    VideoApplied applyVideoMode();
    void writeVideoOptions();
    void revertVideo();
    void advanceCountdown(float seconds);

    // Audio and gamepads pages.
    void refreshAudio();
    void writeAudio();
    void refreshGamepads();
    void showPicture(int index);

    // Keyboard page.
    // The keys of the file, shown; after "Apply" the applied ones.
    void refreshKeys();
    void writeKeys();
    void showKey(const std::string& action, int key);
    bool startCapture(const std::string& action);
    void captureKey(int key);
    void endCapture();
    void abandonCapture();
    bool onResetKeysClicked();
    void keepFocusedRowInView();

    // Widgets of "Settings.layout" (owned by the layout). Tab i shows page i:
    // video, audio, keyboard, gamepads.
    std::array<CEGUI::Window*, 4> tabButtons;
    CEGUI::Window* backButton;
    CEGUI::Window* applyButton;
    CEGUI::Window* keyboardResetButton;
    std::array<CEGUI::Window*, 4> pages;
    CEGUI::Window* keyList;
    CEGUI::Window* fullscreen;
    CEGUI::Window* resolutions;
    CEGUI::Window* msaa;
    CEGUI::Window* af;
    CEGUI::Window* sq;
    CEGUI::Window* skybox;
    CEGUI::Window* mute;
    CEGUI::Window* masterVolume;
    CEGUI::Window* musicVolume;
    CEGUI::Window* effectsVolume;
    CEGUI::Window* alert;
    CEGUI::Window* alertText;
    CEGUI::Window* alertOkButton;
    CEGUI::Window* confirm;
    CEGUI::Window* confirmText;
    CEGUI::Window* confirmOkButton;
    CEGUI::Window* confirmCancelButton;
    CEGUI::Window* timed;
    CEGUI::Window* timedText;
    CEGUI::Window* timedOkButton;
    CEGUI::Window* timedRevertButton;
    std::array<CEGUI::Window*, 2> controllerPictures;
    CEGUI::Window* leftArrow;
    CEGUI::Window* rightArrow;
    std::array<CEGUI::Window*, 4> controllerLabels;
    // Action name -> its key button in the key list, one per control action.
    std::map<std::string, CEGUI::Window*> keyButtons;
    // The vertical scale of the last key button's bottom edge in the pane's content.
    float lastRowBottom = 0.0f;

    int tab = NoTab;
    int picture = 0;
    bool videoEnabled = true;
    // Set while the pages are filled from the file: the widgets' change
    // events then report no change of the player's.
    bool refreshing = false;
    SettingsChanges changeMarks;
    KeyBindingEditor keys;
    RevertCountdown revertCountdown;
    // The mode a revert goes back to, remembered at "Apply".
    std::pair<unsigned, unsigned> rememberedSize{0, 0};
    bool rememberedFullscreen = false;
    // The countdown ran out during a frame: the window is rebuilt once the
    // frame is done, never while the engine renders into it.
    bool revertDue = false;
    // The "Video Mode" that confirming the countdown writes.
    std::string appliedVideoMode;
};
