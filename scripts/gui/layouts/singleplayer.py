"""Singleplayer.layout: the seed and the one to four players of a local race."""
from ..layout import button, combo_box, container, edit_box, panel, screen, text, title

FILE = "Singleplayer.layout"

ROWS = ["PlayerOne", "PlayerTwo", "PlayerThree", "PlayerFour"]


def _row(index, name):
    """One player's line. Row 1 always races; rows 2 to 4 start not added, a faded
    line showing only its "Add player" button."""
    added = index == 0
    row = panel(name, (0.0, index * 0.25, 1.0, 0.22), Alpha=1.0 if added else 0.3)
    row.add(text("Number", (0.01, 0.1, 0.07, 0.8), "P%d" % (index + 1), font="Coalition-20", colour="FFFF9A50"),
            text("PlayerNameLabel", (0.09, 0.1, 0.1, 0.8), "Name", align="Left", Visible=added),
            edit_box("PlayerName", (0.19, 0.3, 0.26, 0.38), Text="Player %d" % (index + 1), MaxTextLength=24,
                     Visible=added),
            text("ControllersLabel", (0.47, 0.1, 0.14, 0.8), "Controls", align="Left", Visible=added),
            # Tall: the box's area also holds its dropped list.
            combo_box("Controllers", (0.61, 0.3, 0.24, 2.2), Visible=added))
    if not added:
        row.add(button("DelPlayer", (0.87, 0.3, 0.11, 0.38), "Remove", font="Optimus-12", Visible=False),
                button("AddPlayer", (0.3, 0.18, 0.4, 0.64), "Add player %d" % (index + 1)))
    return row


def build():
    root = screen("Singleplayer")
    root.add(title("Title", (0.1, 0.03, 0.8, 0.09), "LOCAL RACE"))
    content = container("ContentWindow", (0.05, 0.14, 0.9, 0.71))
    content.add(
        panel("SeedPanel", (0.0, 0.0, 1.0, 0.14)).add(
            text("SeedLabel", (0.02, 0.1, 0.2, 0.8), "Track seed", align="Left"),
            text("SeedHint", (0.57, 0.1, 0.41, 0.8), "Empty: a random track", align="Left", colour="FFB08870")),
        edit_box("Seed", (0.2, 0.035, 0.2, 0.07), MaxTextLength=11),
        button("RandomSeed", (0.42, 0.035, 0.14, 0.07), "Random", font="Optimus-12"))
    players = container("PlayersWindow", (0.0, 0.18, 1.0, 0.82))
    for i, name in enumerate(ROWS):
        players.add(_row(i, name))
    content.add(players)
    root.add(content)
    root.add(button("Back", (0.05, 0.87, 0.22, 0.075), "Back", font="Coalition-20"),
             button("Play", (0.73, 0.87, 0.22, 0.075), "Play", font="Coalition-20"))
    return root
