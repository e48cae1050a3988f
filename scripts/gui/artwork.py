"""Our own pictures, drawn from scratch with ImageMagick: the menu background,
the logo, the head-up display's icons and the two gamepad drawings.

Colours follow the skin: deep violet space, amber and orange neon.
"""
import os

from . import magick
from .magick import convert, draw

AMBER = "#ffb347"
ORANGE = "#ff7a30"
HOT = "#ff4f1f"
VIOLET = "#1a0a2a"
INK = "#0b0614"

BACKGROUND_SIZE = (1024, 576)


def _nebula_clut(tmp):
    return convert("-size", "1x64", "gradient:#000000-#3a0c3c",
                   "-size", "1x64", "gradient:#3a0c3c-#a02a5a",
                   "-size", "1x64", "gradient:#a02a5a-#ff9048",
                   "-append", "-rotate", "-90", "-resize", "256x1!",
                   out=os.path.join(tmp, "nebula-clut.png"))


def _grid_primitives(w, h, horizon):
    """A neon race grid: rays from the vanishing point, rungs closing in on the horizon."""
    lines = []
    centre = w / 2
    for i in range(-40, 41):
        lines.append("line %.1f,%d %.1f,%.1f" % (centre + i * 4, horizon, centre + i * 180, h * 2.0))
    rungs = 15
    for j in range(1, rungs + 1):
        y = horizon + (h - horizon) * (j / rungs) ** 2.0
        lines.append("line 0,%.1f %d,%.1f" % (y, w, y))
    return " ".join(lines)


def background(tmp):
    """A star field over a nebula, above a neon grid that runs to the horizon."""
    w, h = BACKGROUND_SIZE
    horizon = int(h * 0.70)
    size = "%dx%d" % (w, h)
    sky = convert("-size", size, "gradient:#020208-#1c0a2a", out=os.path.join(tmp, "sky.png"))
    nebula = convert("-seed", 7, "-size", "256x144", "plasma:#000000-#000000", "-colorspace", "gray",
                     "-blur", "0x6", "-resize", size + "!", "-blur", "0x10", "-auto-level",
                     "-level", "45%,100%", _nebula_clut(tmp), "-clut", "-evaluate", "multiply", 0.7,
                     out=os.path.join(tmp, "nebula.png"))
    dim_stars = convert("-seed", 11, "-size", size, "xc:black", "+noise", "Random",
                        "-channel", "R", "-separate", "+channel",
                        "(", "+clone", "-threshold", "99.75%", ")", "-compose", "multiply", "-composite",
                        "-level", "0,80%", out=os.path.join(tmp, "stars-dim.png"))
    bright_stars = convert("-seed", 12, "-size", size, "xc:black", "+noise", "Random",
                           "-channel", "R", "-separate", "+channel", "-threshold", "99.97%",
                           "(", "+clone", "-blur", "0x1.5", "-level", "0,25%", ")",
                           "-compose", "screen", "-composite", out=os.path.join(tmp, "stars-bright.png"))
    ground = convert("-size", "%dx%d" % (w, h - horizon), "gradient:#12041c-#0a0210",
                     out=os.path.join(tmp, "ground.png"))
    fade = convert("-size", size, "gradient:black-white", "-level", "70%,100%", out=os.path.join(tmp, "fade.png"))
    grid = convert("-size", size, "xc:black", "-stroke", ORANGE, "-strokewidth", 1.5, "-fill", "none",
                   "-draw", _grid_primitives(w, h, horizon), fade, "-compose", "multiply", "-composite",
                   "(", "+clone", "-blur", "0x3", ")", "-compose", "screen", "-composite",
                   "-evaluate", "multiply", 0.6, out=os.path.join(tmp, "grid.png"))
    glow = convert("-size", "%dx10" % w, "gradient:#00000000-#ff6a3048",
                   "(", "-size", "%dx10" % w, "gradient:#ff6a3048-#00000000", ")", "-append",
                   out=os.path.join(tmp, "horizon.png"))
    return convert(sky, nebula, "-compose", "screen", "-composite",
                   dim_stars, "-composite", bright_stars, "-composite",
                   ground, "-geometry", "+0+%d" % horizon, "-compose", "over", "-composite",
                   grid, "-geometry", "+0+0", "-compose", "screen", "-composite",
                   glow, "-geometry", "+0+%d" % (horizon - 10), "-compose", "screen", "-composite",
                   out=os.path.join(tmp, "Background.png"))


def _glowing_text(tmp, name, size, text, font, pointsize, top, bottom, glow, shear=0):
    """Text filled with a vertical gradient, outlined, with a soft glow (colour, opacity) behind it."""
    w, h = size
    mask = convert("-size", "%dx%d" % size, "xc:none", "-font", font, "-pointsize", pointsize,
                   "-gravity", "center", "-fill", "white", "-annotate", "+0+0", text,
                   "-background", "none", "-shear", "%dx0" % shear, "-gravity", "center",
                   "-extent", "%dx%d" % size, "-alpha", "extract", out=os.path.join(tmp, name + "-mask.png"))
    fill = convert("-size", "%dx%d" % size, "gradient:%s-%s" % (top, bottom), mask,
                   "-alpha", "off", "-compose", "CopyOpacity", "-composite", out=os.path.join(tmp, name + "-fill.png"))
    colour, strength = glow
    halo = convert("(", "-size", "%dx%d" % (w, h), "xc:" + colour, ")",
                   "(", mask, "-morphology", "Dilate", "Disk:2", "-blur", "0x4", ")",
                   "-alpha", "off", "-compose", "CopyOpacity", "-composite",
                   "-channel", "A", "-evaluate", "multiply", strength, "+channel",
                   out=os.path.join(tmp, name + "-halo.png"))
    outline = convert("(", "-size", "%dx%d" % (w, h), "xc:" + INK, ")",
                      "(", mask, "-morphology", "Dilate", "Disk:1.5", ")",
                      "-alpha", "off", "-compose", "CopyOpacity", "-composite",
                      out=os.path.join(tmp, name + "-outline.png"))
    return convert(halo, outline, "-compose", "over", "-composite", fill, "-composite",
                   out=os.path.join(tmp, name + ".png"))


def logo(tmp):
    """The game's word mark, slanted forward with speed streaks behind it."""
    w, h = 512, 128
    word = _glowing_text(tmp, "logo-word", (w, h), "KORVANE", magick.SANS_BOLD, 78, "#fff1c0", HOT, (HOT, 0.7), shear=-14)
    streaks = draw((w, h), ["-stroke", AMBER, "-strokewidth", 3, "-draw",
                            "line 6,46 70,46 line 20,64 84,64 line 2,82 62,82"], os.path.join(tmp, "logo-streaks.png"))
    return convert(streaks, "-blur", "0x0.6", word, "-compose", "over", "-composite",
                   out=os.path.join(tmp, "Logo.png"))


def _banner(tmp, name, text, fill, edge, pointsize):
    """A slanted sign with a bold word on it, for the race's state icons."""
    w, h = 256, 128
    plate = draw((w, h), ["-fill", fill, "-stroke", edge, "-strokewidth", 5,
                          "-draw", "polygon 30,20 250,20 226,108 6,108"], os.path.join(tmp, name + "-plate.png"))
    word = _glowing_text(tmp, name + "-word", (w, h), text, magick.SANS_BOLD, pointsize, "#ffffff", "#ffe0c0",
                         ("#000000", 0.6))
    return convert(plate, word, "-compose", "over", "-composite", out=os.path.join(tmp, name + ".png"))


def wrong_way(tmp):
    return _banner(tmp, "WrongWay", "WRONG WAY", "#b01818e0", "#ffd040", 30)


def game_over(tmp):
    return _banner(tmp, "GameOver", "GAME OVER", "#2a0a30e8", HOT, 30)


def finished(tmp):
    """A chequered flag band behind the word."""
    w, h = 256, 128
    squares = []
    for row in range(4):
        for col in range(12):
            if (row + col) % 2 == 0:
                x, y = 14 + col * 19, 26 + row * 19
                squares.append("rectangle %d,%d %d,%d" % (x, y, x + 18, y + 18))
    flag = draw((w, h), ["-fill", "#f4f4f4d0", "-draw", "rectangle 14,26 242,102",
                         "-fill", "#101010e0", "-draw", " ".join(squares),
                         "-fill", "#0b0614d8", "-draw", "rectangle 14,45 242,83",
                         "-fill", "none", "-stroke", AMBER, "-strokewidth", 4, "-draw", "rectangle 12,24 244,104"],
                os.path.join(tmp, "finished-flag.png"))
    word = _glowing_text(tmp, "finished-word", (w, h), "FINISHED", magick.SANS_BOLD, 32, "#fff4c8", ORANGE, ("#000000", 0.9))
    return convert(flag, word, "-compose", "over", "-composite", out=os.path.join(tmp, "Finished.png"))


# The bonus slot's three layers share one square on screen: the halo fills it,
# the frame and the bonus pictures sit inside it at these fractions.
FRAME_FRACTION = "80%"
BONUS_FRACTION = "62%"


def _inset(path, fraction):
    return convert(path, "-resize", fraction, "-gravity", "center", "-background", "none", "-extent", "128x128",
                   out=path)


def bonus_frame(tmp):
    """The slot that holds the current bonus: corner brackets around a dark glass."""
    return _inset(_bonus_frame(tmp), FRAME_FRACTION)


def _bonus_frame(tmp):
    return draw((128, 128), ["-fill", "#0b0614b0", "-stroke", "#ffb34780", "-strokewidth", 2,
                             "-draw", "roundrectangle 8,8 119,119 14,14",
                             "-fill", "none", "-stroke", AMBER, "-strokewidth", 6,
                             "-draw", "polyline 6,34 6,6 34,6 polyline 94,6 121,6 121,34 "
                                      "polyline 121,94 121,121 94,121 polyline 34,121 6,121 6,94"],
                os.path.join(tmp, "BonusFrame.png"))


def bonus_active(tmp):
    """A warm halo shown behind the slot while a bonus is ready to use."""
    halo = convert("-size", "128x128", "radial-gradient:#ff7a30c0-#ff7a3000", out=os.path.join(tmp, "bonus-halo.png"))
    ring = draw((128, 128), ["-fill", "none", "-stroke", "#ffe08ae0", "-strokewidth", 3,
                             "-draw", "circle 64,64 64,10"], os.path.join(tmp, "bonus-ring.png"))
    return convert(halo, ring, "-blur", "0x1", "-compose", "over", "-composite", out=os.path.join(tmp, "BonusActive.png"))


def _icon(tmp, name, primitives):
    shape = draw((128, 128), primitives, os.path.join(tmp, name + "-shape.png"))
    glowing = convert(shape, "(", "+clone", "-background", "#ff9a40", "-shadow", "90x4+0+0", ")", "+swap",
                      "-background", "none", "-layers", "merge", "-gravity", "center", "-extent", "128x128",
                      out=os.path.join(tmp, name + ".png"))
    return _inset(glowing, BONUS_FRACTION)


def speed_bonus(tmp):
    """Boost: two forward chevrons."""
    return _icon(tmp, "SpeedBonus", ["-fill", "#ffd040", "-stroke", "#7a2a00", "-strokewidth", 3,
                                     "-draw", "polygon 22,24 58,64 22,104 42,104 78,64 42,24",
                                     "-draw", "polygon 56,24 92,64 56,104 76,104 112,64 76,24"])


def shield_bonus(tmp):
    """Shield: a crest with a bright rim."""
    return _icon(tmp, "ShieldBonus", ["-fill", "#2a9ad8", "-stroke", "#c8f0ff", "-strokewidth", 5,
                                      "-draw", "path 'M 64,14 L 108,30 C 108,72 92,98 64,114 C 36,98 20,72 20,30 Z'",
                                      "-fill", "none", "-stroke", "#c8f0ff80", "-strokewidth", 3,
                                      "-draw", "path 'M 64,30 L 94,41 C 94,70 83,88 64,99'"])


def mine_bonus(tmp):
    """Mine: a spiked sphere with a lit core."""
    spikes = []
    for x1, y1, x2, y2 in ((64, 10, 64, 118), (10, 64, 118, 64), (26, 26, 102, 102), (26, 102, 102, 26)):
        spikes.append("line %d,%d %d,%d" % (x1, y1, x2, y2))
    return _icon(tmp, "MineBonus", ["-stroke", "#3a3a44", "-strokewidth", 9, "-draw", " ".join(spikes),
                                    "-fill", "#4a4a56", "-stroke", "#1a1a20", "-strokewidth", 3,
                                    "-draw", "circle 64,64 64,28",
                                    "-fill", "#ff3a20", "-stroke", "#ffd0a0", "-strokewidth", 2,
                                    "-draw", "circle 64,64 64,52"])


def further_bonus(tmp):
    """See Farther: an open eye."""
    return _icon(tmp, "FurtherBonus", ["-fill", "#e8fff0", "-stroke", "#20c070", "-strokewidth", 5,
                                       "-draw", "path 'M 10,64 Q 64,10 118,64 Q 64,118 10,64 Z'",
                                       "-fill", "#20c070", "-stroke", "none", "-draw", "circle 64,64 64,42",
                                       "-fill", "#06140c", "-draw", "circle 64,64 64,54",
                                       "-fill", "#ffffff", "-draw", "circle 72,56 72,51"])


def position_row(tmp):
    """Backdrop of one line of the race positions: a slanted dark strip with a lit edge."""
    return draw((256, 32), ["-fill", "#0b0614c0", "-draw", "polygon 10,2 254,2 246,30 2,30",
                            "-fill", ORANGE, "-draw", "polygon 10,2 18,2 10,30 2,30"],
                os.path.join(tmp, "PositionRow.png"))


def _pad_body(colour, rim):
    return ["-fill", colour, "-stroke", rim, "-strokewidth", 3,
            "-draw", "path 'M 60,30 L 196,30 C 232,30 246,70 250,110 C 254,150 230,158 214,144 "
                     "L 186,112 L 70,112 L 42,144 C 26,158 2,150 6,110 C 10,70 24,30 60,30 Z'"]


def pad_twin_sticks(tmp):
    """A pad with both sticks low in the middle and shape-marked face buttons."""
    face = ["-strokewidth", 3, "-fill", "none",
            "-stroke", "#40d890", "-draw", "polygon 196,44 188,57 204,57",
            "-stroke", "#ff5060", "-draw", "circle 218,70 218,63",
            "-stroke", "#60a0ff", "-draw", "line 190,80 202,92 line 202,80 190,92",
            "-stroke", "#ff80c0", "-draw", "rectangle 168,63 180,75"]
    parts = ["-fill", "#15151c", "-stroke", "#5a5a66", "-strokewidth", 2,
             "-draw", "circle 98,100 98,84", "-draw", "circle 158,100 158,84",
             "-fill", "#3a3a46", "-draw", "circle 98,100 98,92", "-draw", "circle 158,100 158,92",
             "-fill", "#2c2c36", "-stroke", "#6a6a78",
             "-draw", "polygon 52,52 64,52 64,62 74,62 74,74 64,74 64,84 52,84 52,74 42,74 42,62 52,62",
             "-fill", "#4a4a56", "-stroke", "none", "-draw", "roundrectangle 108,66 124,72 3,3",
             "-draw", "roundrectangle 134,66 150,72 3,3",
             "-fill", "#ff7a30", "-draw", "circle 128,50 128,44"]
    return draw((256, 160), _pad_body("#24242c", "#8a8a98") + parts + face, os.path.join(tmp, "PadTwinSticks.png"))


def pad_offset_sticks(tmp):
    """A pad with the left stick high, the right stick low and lettered face buttons."""
    letters = []
    for x, y, colour, letter in ((200, 94, "#30c050", "A"), (222, 72, "#e03838", "B"),
                                 (178, 72, "#3878e0", "X"), (200, 50, "#e8c020", "Y")):
        letters += ["-fill", colour, "-stroke", "#101010", "-strokewidth", 2, "-draw", "circle %d,%d %d,%d" % (x, y, x, y - 10),
                    "-fill", "#101010", "-stroke", "none", "-font", magick.SANS_BOLD, "-pointsize", 13,
                    "-draw", "text %d,%d '%s'" % (x - 4, y + 5, letter)]
    parts = ["-fill", "#15151c", "-stroke", "#5a5a66", "-strokewidth", 2,
             "-draw", "circle 62,70 62,52", "-draw", "circle 160,108 160,92",
             "-fill", "#3a3a46", "-draw", "circle 62,70 62,60", "-draw", "circle 160,108 160,100",
             "-fill", "#2c2c36", "-stroke", "#6a6a78",
             "-draw", "polygon 90,92 102,92 102,102 112,102 112,114 102,114 102,124 90,124 90,114 80,114 80,102 90,102",
             "-fill", "#40d060", "-stroke", "#b0ffc0", "-draw", "circle 128,56 128,45"]
    return draw((256, 160), _pad_body("#2c2e34", "#9a9ca8") + parts + letters, os.path.join(tmp, "PadOffsetSticks.png"))
