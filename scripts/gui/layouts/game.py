"""Game.layout: the race's loading screen, countdown, pause menu, score table and the
head-up displays of one, two or four players."""
from ..layout import Window, button, container, image, panel, text, title

FILE = "Game.layout"


class Hud:
    """Places one player's head-up display in a container of `size` pixels (on the
    800x600 design window), with pixel measures multiplied by `scale`."""

    def __init__(self, size, scale, big_font, debug_box):
        self.w, self.h = size
        self.s = scale
        self.big_font = big_font
        self.debug_box = debug_box

    def box(self, x, y, w, h):
        """A box in design pixels, negative x and y counted from the right and bottom edges."""
        w, h = w * self.s, h * self.s
        x = self.w + x * self.s - w if x < 0 else x * self.s
        y = self.h + y * self.s - h if y < 0 else y * self.s
        return (x / self.w, y / self.h, w / self.w, h / self.h)

    def centred(self, y):
        """A 256x128 sign across the middle, `y` design pixels from the top."""
        return self.box(self.w / self.s / 2 - 128, y, 256, 128)

    def widgets(self):
        b = self.box
        widgets = [text("PositionLabel", b(14, 8, 120, 84), "1", font=self.big_font, align="Left", wrap=False,
                        colour="FFFFC070")]
        for row in (1, 2, 3):
            top = 92 + (row - 1) * 32
            widgets += [
                image("PositionGuiPlayerRow%dImage" % row, b(14, top, 250, 30), "Korvane/PositionRow", Visible=False),
                text("PositionGuiPlayerNumberRow%d" % row, b(24, top, 34, 30), "", font="Coalition-14",
                     colour="FFFF9A50", wrap=False, Visible=False),
                text("PositionGuiPlayerNameRow%d" % row, b(62, top, 196, 30), "", align="Left", wrap=False,
                     Visible=False)]
        # The bonus slot's pictures share one square box; each is drawn to its own size inside it.
        slot = b(-8, 6, 124, 124)
        widgets += [
            image("BonusActiveGUI", slot, "Korvane/BonusActive", aspect=1, anchor="Right", Visible=False),
            image("BonusGUIImage", slot, "Korvane/BonusFrame", aspect=1, anchor="Right", Alpha=0.2)]
        for name, picture in (("SpeedBonusImage", "SpeedBonus"), ("ShieldBonusImage", "ShieldBonus"),
                              ("MineBonusImage", "MineBonus"), ("FurtherBonusImage", "FurtherBonus")):
            widgets.append(image(name, slot, "Korvane/" + picture, aspect=1, anchor="Right", Visible=False))
        widgets += [
            text("SpeedLabel", b(-14, -34, 220, 74), "0", font=self.big_font, align="Right", wrap=False,
                 colour="FFFFE8C0"),
            Window("ProgressBar", "SpeedBar", b(-14, -12, 250, 20), MousePassThroughEnabled=True),
            text("DebugLabel", self.debug_box, "", font="StarJedi-8", align="Left", valign="Top", wrap=False,
                 colour="B0FFFFFF"),
            image("WrongWayIcon", self.centred(70), "Korvane/WrongWay", aspect=2, Visible=False),
            image("GameOverIcon", self.centred(self.h / self.s / 2 - 64), "Korvane/GameOver", aspect=2, Visible=False),
            image("FinishedIcon", self.centred(self.h / self.s / 2 - 64), "Korvane/Finished", aspect=2, Visible=False)]
        return widgets


WHOLE = Hud((800, 600), 1.0, "AirStrike-48", (0.02, 0.62, 0.6, 0.18))
DEMI = Hud((800, 300), 0.7, "AirStrike-30", (0.02, 0.48, 0.6, 0.34))
QUARTER = Hud((400, 300), 0.6, "AirStrike-30", (0.02, 0.42, 0.96, 0.36))


def _hud(name, box, hud):
    return container(name, box).add(*hud.widgets())


def _huds():
    whole = _hud("WholeScreen", (0, 0, 1, 1), WHOLE)
    demi = container("DemiScreen").add(_hud("HUD1", (0, 0, 1, 0.5), DEMI), _hud("HUD2", (0, 0.5, 1, 0.5), DEMI))
    quarter = container("QuarterScreen")
    for i, (left, top) in enumerate(((0, 0), (0.5, 0), (0, 0.5), (0.5, 0.5))):
        quarter.add(_hud("HUD%d" % (i + 1), (left, top, 0.5, 0.5), QUARTER))
    quarter.add(image("PlaceholderLogo", (0.5, 0.5, 0.5, 0.5), "Background/Space", Visible=False).add(
        image("Logo", (0.1, 0.3, 0.8, 0.4), "Korvane/Logo", aspect=4)))
    for window in (whole, demi, quarter):
        window.properties.append(("Visible", "false"))
    return [whole, demi, quarter]


def _loading_screen():
    loading = image("LoadingScreen", (0, 0, 1, 1), "Background/Space", MousePassThroughEnabled=False)
    loading.add(image("Logo", (0.15, 0.2, 0.7, 0.22), "Korvane/Logo", aspect=4),
                text("LoadingLabel", (0.2, 0.68, 0.6, 0.06), "Building the track...", font="Coalition-14",
                     colour="FFFFD9A8"),
                Window("ProgressBar", "Progress", (0.2, 0.75, 0.6, 0.04)))
    return loading


def _menu():
    menu = panel("Menu", (0.34, 0.28, 0.32, 0.44), Visible=False, AlwaysOnTop=True)
    menu.add(title("MenuTitle", (0.05, 0.04, 0.9, 0.2), "PAUSE"))
    for i, (name, caption) in enumerate((("Resume", "Resume"), ("Settings", "Settings"), ("Quit", "Quit race"))):
        menu.add(button(name, (0.12, 0.3 + i * 0.22, 0.76, 0.16), caption, font="Coalition-20"))
    return menu


def _scores():
    scores = panel("Scores", (0.18, 0.1, 0.64, 0.8), Visible=False)
    entry = image("Entry", (0.05, 0.2, 0.9, 0.05), "Korvane/PositionRow", Visible=False)
    entry.add(text("Position", (0.04, 0, 0.12, 1), "", font="Coalition-14", colour="FFFF9A50", wrap=False),
              text("Login", (0.2, 0, 0.76, 1), "", align="Left", wrap=False))
    scores.add(title("ScoresTitle", (0.05, 0.02, 0.9, 0.1), "SCORES"),
               text("PlaceHeading", (0.07, 0.12, 0.14, 0.05), "Place", colour="FFB08870"),
               text("PlayerHeading", (0.23, 0.12, 0.5, 0.05), "Player", align="Left", colour="FFB08870"),
               container("Body", (0, 0.17, 1, 0.81)),
               entry)
    return scores


def build():
    root = container("Game")
    root.add(*_huds())
    root.add(text("CountdownLabel", (0.02, 0.3, 0.96, 0.4), "", font="TechnoHideo-72", colour="FFFFC070",
                  Visible=False))
    root.add(_scores(), _menu(), _loading_screen())
    return root
