#!/usr/bin/env python3
"""Writes the client's GUI resources into resources/:

  schemes/Korvane.scheme, looknfeel/Korvane.looknfeel,
  imagesets/Korvane.imageset + Korvane.png   the skin, derived from CEGUI's TaharezLook
                                             (Debian's libcegui-mk2-data), recoloured, with
                                             our own HUD pictures in the same texture
  imagesets/Background.imageset + .png       our star field and race grid
  fonts/*.font + DejaVu faces                the ten fonts (fonts-dejavu-core)
  layouts/*.layout                           the screens' layouts (scripts/gui/layouts/)

Needs python3, ImageMagick, libcegui-mk2-data and fonts-dejavu-core (all in
scripts/install-deps.sh). The output is committed; rerun after changing a
generator. Run from anywhere: python3 scripts/make-gui-resources.py
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gui import fonts, skin  # noqa: E402
from gui.layouts import ALL as LAYOUTS  # noqa: E402

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
FOLDERS = ("schemes", "looknfeel", "imagesets", "fonts", "layouts")


def main():
    out = {name: os.path.normpath(os.path.join(RESOURCES, name)) for name in FOLDERS}
    for path in out.values():
        os.makedirs(path, exist_ok=True)
    data = skin.cegui_data_dir()
    with tempfile.TemporaryDirectory() as tmp:
        placed = skin.write_texture(data, tmp, out["imagesets"])
        skin.write_imageset(data, placed, out["imagesets"])
        skin.write_background(tmp, out["imagesets"])
    skin.write_looknfeel(data, out["looknfeel"])
    skin.write_scheme(data, out["schemes"])
    skin.write_licence(data, out)
    fonts.write_fonts(out["fonts"])
    for layout in LAYOUTS:
        with open(os.path.join(out["layouts"], layout.FILE), "w", encoding="utf-8") as f:
            f.write(layout.build().xml())
    print("GUI resources written to", os.path.normpath(RESOURCES))


if __name__ == "__main__":
    main()
