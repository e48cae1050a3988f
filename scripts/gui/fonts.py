"""The client's ten fonts, each a CEGUI .font file backed by a DejaVu face from
Debian's fonts-dejavu-core. The size in a font's name is its size in points.
"""
import os
import re
import shutil

from . import magick
from .skin import NATIVE_RES

# The role of each family in the screens, and the face that plays it.
FAMILIES = {
    "Optimus": magick.SANS,           # body text, edit boxes, lists
    "Coalition": magick.SANS_BOLD,    # buttons and captions
    "TechnoHideo": magick.MONO_BOLD,  # screen titles and the countdown
    "AirStrike": magick.MONO_BOLD,    # head-up display figures (fixed width: digits do not jump)
    "StarJedi": magick.SANS_BOLD,     # the smallest print
}

FONTS = ["Optimus-12", "Optimus-20", "Coalition-14", "Coalition-20", "TechnoHideo-30",
         "TechnoHideo-72", "AirStrike-16", "AirStrike-30", "AirStrike-48", "StarJedi-8"]

LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"


def write_fonts(out_dir):
    faces = set()
    for font in FONTS:
        family, size = re.fullmatch(r"([A-Za-z]+)-(\d+)", font).groups()
        face = os.path.basename(FAMILIES[family])
        faces.add(FAMILIES[family])
        with open(os.path.join(out_dir, font + ".font"), "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" ?>\n'
                    '<Font version="3" name="%s" filename="%s" type="FreeType" size="%s" '
                    'antiAlias="true" autoScaled="vertical" nativeHorzRes="%d" nativeVertRes="%d" />\n'
                    % (font, face, size, NATIVE_RES[0], NATIVE_RES[1]))
    for path in sorted(faces):
        shutil.copyfile(path, os.path.join(out_dir, os.path.basename(path)))
    shutil.copyfile(LICENCE, os.path.join(out_dir, "LICENSE-DejaVu.txt"))
