"""Credits.layout: who and what made the game, and the way back."""
from ..layout import button, panel, screen, text, title

FILE = "Credits.layout"

CREDITS = "\n".join([
    "KORVANE",
    "Racing on procedurally generated tracks, alone, split-screen or online.",
    "",
    "Made by the Korvane team.",
    "",
    "Built with free software:",
    "Ogre 3D (rendering), CEGUI (interface), SFML (window, input and sound),",
    "Bullet (physics), ENet (networking), Protocol Buffers, spdlog, RapidJSON,",
    "libcurl and GLM.",
    "",
    "Interface skin derived from CEGUI's TaharezLook.",
    "Fonts: DejaVu. Pictures and sounds: made by our own scripts.",
    "",
    "Thank you for playing!",
])


def build():
    root = screen("Credits")
    root.add(title("Title", (0.1, 0.04, 0.8, 0.1), "CREDITS"))
    root.add(panel("Panel", (0.08, 0.17, 0.84, 0.66)).add(
        text("Text", (0.04, 0.04, 0.92, 0.92), CREDITS, colour="FFFFE8D0")))
    root.add(button("Back", (0.05, 0.87, 0.22, 0.075), "Back", font="Coalition-20"))
    return root
