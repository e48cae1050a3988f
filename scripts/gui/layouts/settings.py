"""Settings.layout: video, audio, keyboard and gamepad pages, and the three dialogs."""
from ..layout import Window, button, combo_box, container, dialog, image, panel, screen, text, title

FILE = "Settings.layout"

TABS = [("VideoBtn", "Video"), ("AudioBtn", "Audio"), ("KeyboardBtn", "Keyboard"), ("GamepadsBtn", "Gamepads")]

# The seventeen control actions in the settings file's order, under the player's words for them.
ACTIONS = [
    ("Menus", [("Enter", "Validate"), ("Cancel", "Back / pause"), ("Scores", "Show the scores")]),
    ("Keyboard 1", [("Throttle", "Throttle"), ("Brake", "Brake"), ("TurnLeft", "Turn left"),
                    ("TurnRight", "Turn right"), ("UseBonus", "Use bonus"), ("LookBack", "Look back"),
                    ("ChangeCamera", "Change camera")]),
    ("Keyboard 2", [("Throttle2", "Throttle"), ("Brake2", "Brake"), ("TurnLeft2", "Turn left"),
                    ("TurnRight2", "Turn right"), ("UseBonus2", "Use bonus"), ("LookBack2", "Look back"),
                    ("ChangeCamera2", "Change camera")]),
]


def _label(name, top, caption):
    return text(name, (0.06, top, 0.4, 0.09), caption, align="Left")


def _video():
    page = container("Video", MousePassThroughEnabled=False)
    rows = [("Resolutions", "Resolution"), ("Fullscreen", "Full screen"), ("MSAA", "Anti-aliasing"),
            ("AF", "Texture filtering"), ("SQ", "Shadows"), ("Skybox", "Sky")]
    # Listed bottom-up so that an upper list, when dropped, draws over the boxes below it.
    for i, (name, caption) in reversed(list(enumerate(rows))):
        top = 0.05 + i * 0.15
        page.add(_label(name + "Label", top, caption))
        if name == "Fullscreen":
            page.add(Window("Checkbox", name, (0.5, top, 0.4, 0.09), Font="Optimus-12"))
        else:
            page.add(combo_box(name, (0.5, top, 0.4, 0.6 if i < 4 else 0.4)))
    return page


def _volume(name, top, caption):
    group = container(name, (0.06, top, 0.88, 0.16), MousePassThroughEnabled=False)
    group.add(text("Label", (0, 0, 0.4, 1), caption, align="Left"),
              Window("Slider", "Slider", (0.45, 0.36, 0.55, 0.28)))
    return group


def _audio():
    page = container("Audio", MousePassThroughEnabled=False, Visible=False, Disabled=True)
    page.add(_label("MuteLabel", 0.08, "Mute"),
             Window("Checkbox", "Mute", (0.51, 0.08, 0.4, 0.09), Font="Optimus-12"),
             _volume("MasterVolume", 0.25, "Master volume"),
             _volume("MusicVolume", 0.45, "Music"),
             _volume("EffectsVolume", 0.65, "Sound effects"))
    return page


def _key_rows():
    """Section headings and one captioned key button per action, placed in units of the
    pane's height (the pane scrolls through them)."""
    rows = []
    row = 0.085
    top = 0.02
    for section, actions in ACTIONS:
        rows.append(text("Section" + section.replace(" ", ""), (0.02, top, 0.6, row), section,
                         font="Coalition-14", align="Left", colour="FFFF9A50"))
        top += row
        for action, caption in actions:
            rows.append(text("Label" + action, (0.06, top, 0.5, row), caption, align="Left"))
            rows.append(button("Keyboard" + action, (0.56, top + 0.008, 0.36, row - 0.016), "", font="Optimus-12"))
            top += row
        top += row * 0.3
    return rows


def _controls():
    page = container("Controls", MousePassThroughEnabled=False, Visible=False, Disabled=True)
    pane = Window("ScrollablePane", "ScrollablePane", (0.02, 0.03, 0.96, 0.8), ContentPaneAutoSized=True)
    pane.add(*_key_rows())
    page.add(pane, button("KeyboardReset", (0.62, 0.86, 0.34, 0.1), "Reset to defaults"))
    return page


def _gamepads():
    page = container("Gamepads", MousePassThroughEnabled=False, Visible=False, Disabled=True)
    picture = (0.1, 0.06, 0.8, 0.5)
    page.add(image("Ps3ControllerImage", picture, "Korvane/PadTwinSticks", aspect=1.6),
             image("XboxControllerImage", picture, "Korvane/PadOffsetSticks", aspect=1.6, Visible=False),
             button("LeftArrow", (0.03, 0.26, 0.07, 0.1), "<", font="Coalition-20"),
             button("RightArrow", (0.9, 0.26, 0.07, 0.1), ">", font="Coalition-20"))
    for slot in range(1, 5):
        top = 0.6 + (slot - 1) * 0.095
        page.add(text("ControllerLabel%d" % slot, (0.2, top, 0.25, 0.09), "Gamepad %d" % slot, align="Left"),
                 text("Controller%d" % slot, (0.45, top, 0.45, 0.09), "[colour='FFBC5D65']Not connected",
                      align="Left"))
    return page


def _dialogs():
    alert = dialog("Alert", (0.2, 0.35, 0.6, 0.28), "Settings")
    alert.add_to_auto("__auto_clientarea__",
                      text("Text", (0.05, 0.05, 0.9, 0.58), "", colour="FFFFD0A0"),
                      button("Ok", (0.35, 0.7, 0.3, 0.22), "Ok"))
    confirm = dialog("Confirm", (0.15, 0.35, 0.7, 0.28), "Unsaved changes")
    confirm.add_to_auto("__auto_clientarea__",
                        text("Text", (0.05, 0.05, 0.9, 0.58), "Do you want to save before quitting ?",
                             colour="FFFFD0A0"),
                        button("Cancel", (0.04, 0.7, 0.5, 0.22), "Continue without saving", font="Optimus-12"),
                        button("Ok", (0.62, 0.7, 0.34, 0.22), "Save", font="Optimus-12"))
    timed = dialog("Timed", (0.2, 0.35, 0.6, 0.28), "Video mode", CloseButtonEnabled=False)
    timed.add_to_auto("__auto_clientarea__",
                      text("Text", (0.05, 0.05, 0.9, 0.58), "", colour="FFFFD0A0"),
                      button("Ok", (0.1, 0.7, 0.35, 0.22), "Ok"),
                      button("Revert", (0.55, 0.7, 0.35, 0.22), "Revert"))
    return [alert, confirm, timed]


def build():
    root = screen("Settings")
    root.add(title("Title", (0.1, 0.03, 0.8, 0.09), "SETTINGS"))
    for i, (name, caption) in enumerate(TABS):
        root.add(button(name, (0.05 + i * 0.2, 0.14, 0.19, 0.065), caption))
    content = panel("ContentWindow", (0.05, 0.215, 0.9, 0.63))
    content.add(_video(), _audio(), _controls(), _gamepads())
    root.add(content)
    root.add(button("Back", (0.05, 0.87, 0.22, 0.075), "Back", font="Coalition-20"),
             button("Apply", (0.73, 0.87, 0.22, 0.075), "Apply", font="Coalition-20", Disabled=True))
    root.add(*_dialogs())
    return root
