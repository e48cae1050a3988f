"""HUDPlayerName.layout: the name tag drawn once into a 200x200 texture above a ship."""
from ..layout import container, text

FILE = "HUDPlayerName.layout"


def build():
    root = container("HUDPlayerName")
    root.add(text("PlayerName", (0.02, 0.36, 0.96, 0.28), "", font="Coalition-14", colour="FFFFE8C0",
                  BackgroundEnabled=True,
                  BackgroundColours="tl:A0140A1E tr:A0140A1E bl:A00B0614 br:A00B0614"))
    return root
