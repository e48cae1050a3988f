"""Lobby.layout: the game server's state, its description and the players waiting."""
from ..layout import Window, button, panel, screen, text, title

FILE = "Lobby.layout"


def build():
    root = screen("Lobby")
    root.add(title("Heading", (0.1, 0.03, 0.8, 0.09), "LOBBY"))
    root.add(text("Title", (0.05, 0.13, 0.9, 0.11), "Connection...", font="Coalition-14", colour="FFFFC070"))
    server = panel("GroupServer", (0.05, 0.26, 0.44, 0.58), Visible=False)
    server.add(
        text("ServerNameLabel", (0.06, 0.03, 0.88, 0.08), "Server", align="Left", colour="FFFF9A50"),
        text("ServerName", (0.06, 0.11, 0.88, 0.1), "", font="Coalition-14", align="Left"),
        text("ServerMotdLabel", (0.06, 0.25, 0.88, 0.08), "Message of the day", align="Left", colour="FFFF9A50"),
        text("ServerMotd", (0.06, 0.33, 0.88, 0.42), "", align="Left", valign="Top"),
        text("MaxPlayerNbrLabel", (0.06, 0.82, 0.6, 0.1), "Maximum players", align="Left", colour="FFFF9A50"),
        text("MaxPlayerNbr", (0.66, 0.82, 0.28, 0.1), "", font="Coalition-14", align="Right"))
    players = panel("GroupPlayers", (0.51, 0.26, 0.44, 0.58), Visible=False)
    players.add(
        text("PlayerNamesLabel", (0.06, 0.03, 0.88, 0.08), "Players", align="Left", colour="FFFF9A50"),
        Window("Listbox", "PlayerNames", (0.06, 0.12, 0.88, 0.82), Font="Optimus-12"))
    root.add(server, players)
    root.add(button("Back", (0.05, 0.87, 0.22, 0.075), "Back", font="Coalition-20"))
    return root
