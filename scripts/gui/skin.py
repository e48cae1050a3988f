"""The Korvane skin: scheme, look-and-feel and imageset, derived from the
TaharezLook files of Debian's CEGUI data and recoloured into the game's
amber-on-violet theme, plus our own pictures packed into the same texture.
"""
import os
import re
import shutil
import subprocess

from . import artwork
from .magick import convert, size_of

SKIN_NAME = "Korvane"
# Imagery and fonts are drawn 1:1 on a 600-pixel-high window and scale with its height.
NATIVE_RES = (800, 600)
ATLAS_SIZE = (1024, 512)

# Where our own pictures go in the texture, beside the recoloured skin (which keeps
# the top-left 256x256 and its original image positions).
ATLAS = [
    ("Logo", artwork.logo, (256, 0)),
    ("WrongWay", artwork.wrong_way, (768, 0)),
    ("GameOver", artwork.game_over, (256, 128)),
    ("Finished", artwork.finished, (512, 128)),
    ("BonusFrame", artwork.bonus_frame, (768, 128)),
    ("BonusActive", artwork.bonus_active, (896, 128)),
    ("SpeedBonus", artwork.speed_bonus, (0, 256)),
    ("ShieldBonus", artwork.shield_bonus, (128, 256)),
    ("MineBonus", artwork.mine_bonus, (256, 256)),
    ("FurtherBonus", artwork.further_bonus, (384, 256)),
    ("PadTwinSticks", artwork.pad_twin_sticks, (512, 256)),
    ("PadOffsetSticks", artwork.pad_offset_sticks, (768, 256)),
    ("PositionRow", artwork.position_row, (0, 384)),
]

# Taharez's cool greys become violet shadows, orange mid-tones and warm highlights.
SKIN_GRADIENT = ["#05040c", "#3a1430", "#ff6a1a", "#ffd9a8", "#ffffff"]

# Taharez's blue accents, replaced by the theme's.
COLOUR_SWAPS = {
    "FF607FFF": "FFFF7A2A",  # active selection
    "FF6060FF": "FFFF7A2A",  # edit box selection in combo boxes
    "FF4444AA": "FFAA4422",  # tree selection
    "FF141B38": "FF140A1E",  # frame window client area
}


def cegui_data_dir():
    result = subprocess.run(["pkg-config", "--variable=datafiles", "CEGUI-0"], check=True,
                            capture_output=True, text=True)
    return result.stdout.strip()


def _read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def _write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def _recoloured_skin(data, tmp):
    stops = []
    for colour in SKIN_GRADIENT:
        stops.append("xc:" + colour)
    clut = convert(*stops, "+append", "-filter", "Cubic", "-resize", "256x1!", out=os.path.join(tmp, "skin-clut.png"))
    source = os.path.join(data, "imagesets", "TaharezLook.png")
    return convert(source, "(", "+clone", "-alpha", "extract", ")",
                   "(", "-clone", "0", "-alpha", "off", "-colorspace", "gray", clut, "-clut", ")",
                   "-delete", "0", "+swap", "-compose", "CopyOpacity", "-composite",
                   out=os.path.join(tmp, "skin.png"))


def write_texture(data, tmp, out_dir):
    """Korvane.png: the recoloured skin and our pictures. Returns {image name: (x, y, w, h)}."""
    placed = {}
    layers = ["-size", "%dx%d" % ATLAS_SIZE, "xc:none", _recoloured_skin(data, tmp), "-geometry", "+0+0", "-composite"]
    for name, make, (x, y) in ATLAS:
        path = make(tmp)
        w, h = size_of(path)
        placed[name] = (x, y, w, h)
        layers += [path, "-geometry", "+%d+%d" % (x, y), "-composite"]
    convert(*layers, out=os.path.join(out_dir, SKIN_NAME + ".png"))
    return placed


def write_imageset(data, placed, out_dir):
    text = _read(os.path.join(data, "imagesets", "TaharezLook.imageset"))
    header = '<Imageset autoScaled="vertical" imagefile="%s.png" name="%s" nativeHorzRes="%d" nativeVertRes="%d" version="2">' % (
        SKIN_NAME, SKIN_NAME, NATIVE_RES[0], NATIVE_RES[1])
    text = re.sub(r"<Imageset [^>]*>", header, text, count=1)
    ours = "".join('    <Image name="%s" xPos="%d" yPos="%d" width="%d" height="%d" />\n' % (name, x, y, w, h)
                   for name, (x, y, w, h) in placed.items())
    text = text.replace("</Imageset>", ours + "</Imageset>")
    _write(os.path.join(out_dir, SKIN_NAME + ".imageset"), text)


def _widget_look(text, name):
    match = re.search(r'\n( *)<WidgetLook name="%s">.*?</WidgetLook>\n' % re.escape(name), text, re.S)
    if match is None:
        raise RuntimeError("no widget look " + name)
    return match


def _dialog_window_look(text):
    """A frame window whose client area is an auto window: the dialog's own widgets
    sit in it, two levels below the frame, while a name path such as "Alert/Ok"
    still reaches them (CEGUI searches auto windows on the way)."""
    frame = _widget_look(text, SKIN_NAME + "/FrameWindow").group(0)
    dialog = frame.replace('<WidgetLook name="%s/FrameWindow">' % SKIN_NAME,
                           '<WidgetLook name="%s/DialogWindow">' % SKIN_NAME)
    client = ('        <Child type="DefaultWindow" nameSuffix="__auto_clientarea__">\n'
              '            <Area>\n'
              '                <Dim type="LeftEdge" ><AbsoluteDim value="0" /></Dim>\n'
              '                <Dim type="TopEdge" ><AbsoluteDim value="0" /></Dim>\n'
              '                <Dim type="Width" >\n'
              '                    <OperatorDim op="Subtract">\n'
              '                        <UnifiedDim scale="1" type="Width" />\n'
              '                        <OperatorDim op="Add">\n'
              '                            <ImageDim name="{0}/WindowTopLeft" dimension="Width" />\n'
              '                            <ImageDim name="{0}/WindowTopRight" dimension="Width" />\n'
              '                        </OperatorDim>\n'
              '                    </OperatorDim>\n'
              '                </Dim>\n'
              '                <Dim type="Height" >\n'
              '                    <OperatorDim op="Subtract">\n'
              '                        <UnifiedDim scale="1" type="Height" />\n'
              '                        <OperatorDim op="Add">\n'
              '                            <WidgetDim widget="__auto_titlebar__" dimension="Height" />\n'
              '                            <ImageDim name="{0}/WindowBottomEdge" dimension="Height" />\n'
              '                        </OperatorDim>\n'
              '                    </OperatorDim>\n'
              '                </Dim>\n'
              '            </Area>\n'
              '            <Property name="MousePassThroughEnabled" value="true" />\n'
              '        </Child>\n').format(SKIN_NAME)
    # After the title bar and close button: the client area's size is computed from them.
    at = dialog.index("        <ImagerySection ")
    return text.replace(frame, frame + dialog[:at] + client + dialog[at:].lstrip("\n"), 1)


def write_looknfeel(data, out_dir):
    text = _read(os.path.join(data, "looknfeel", "TaharezLook.looknfeel"))
    text = text.replace("TaharezLook", SKIN_NAME)
    for old, new in COLOUR_SWAPS.items():
        text = text.replace(old, new)
    text = _dialog_window_look(text)
    _write(os.path.join(out_dir, SKIN_NAME + ".looknfeel"), text)


def write_scheme(data, out_dir):
    text = _read(os.path.join(data, "schemes", "TaharezLook.scheme"))
    text = text.replace("TaharezLook", SKIN_NAME)
    # The client loads its ten fonts itself, after the scheme.
    text = re.sub(r"\s*<Font [^>]*/>", "", text)
    dialog = ('\t<FalagardMapping windowType="{0}/DialogWindow" targetType="CEGUI/FrameWindow" '
              'renderer="Core/FrameWindow" lookNFeel="{0}/DialogWindow" />\n').format(SKIN_NAME)
    text = text.replace("</GUIScheme>", dialog + "</GUIScheme>")
    _write(os.path.join(out_dir, SKIN_NAME + ".scheme"), text)


def write_licence(data, out_dir):
    """TaharezLook's MIT notice goes with everything derived from it."""
    notice = _read("/usr/share/doc/libcegui-mk2-data/copyright")
    mit = re.search(r"Files: \*\n(.*?)\n\n", notice, re.S).group(1)
    text = ("The Korvane scheme, look-and-feel and imageset are derived from the\n"
            "TaharezLook skin of CEGUI's data files (Debian package libcegui-mk2-data,\n"
            "%s) by scripts/make-gui-resources.py.\n"
            "Its pictures beside the skin are the Korvane project's own.\n\n%s\n") % (os.path.basename(data), mit)
    for folder in ("schemes", "looknfeel", "imagesets"):
        _write(os.path.join(out_dir[folder], "LICENSE-TaharezLook.txt"), text)


def write_background(tmp, out_dir):
    path = artwork.background(tmp)
    shutil.copyfile(path, os.path.join(out_dir, "Background.png"))
    w, h = artwork.BACKGROUND_SIZE
    _write(os.path.join(out_dir, "Background.imageset"),
           '<?xml version="1.0" ?>\n'
           '<Imageset version="2" name="Background" imagefile="Background.png" autoScaled="false">\n'
           '    <Image name="Space" xPos="0" yPos="0" width="%d" height="%d" />\n'
           '</Imageset>\n' % (w, h))
