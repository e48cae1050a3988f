"""Thin wrapper over ImageMagick's convert, so every picture is drawn the same way."""
import os
import subprocess

DEJAVU = "/usr/share/fonts/truetype/dejavu"
SANS = os.path.join(DEJAVU, "DejaVuSans.ttf")
SANS_BOLD = os.path.join(DEJAVU, "DejaVuSans-Bold.ttf")
MONO_BOLD = os.path.join(DEJAVU, "DejaVuSansMono-Bold.ttf")

# Written PNGs carry no time stamps, so a rerun with the same tools gives
# the same bytes and no noise in the history.
_PNG_OUT = ["-depth", "8", "-strip", "-define", "png:exclude-chunks=date,time"]


def convert(*args, out):
    """Runs convert with the arguments and writes `out` (a PNG path)."""
    flat = [str(a) for a in args]
    subprocess.run(["convert", *flat, *_PNG_OUT, out], check=True)
    return out


def draw(size, primitives, out, background="none"):
    """A transparent canvas of `size` (w, h) with MVG primitives drawn on it."""
    return convert("-size", "%dx%d" % size, "xc:" + background, *primitives, out=out)


def size_of(path):
    result = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    w, h = result.stdout.split()
    return int(w), int(h)
