"""A minimal PNG writer (8-bit RGBA, no filtering) on the standard library."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_rgba(path, width, height, pixels):
    """pixels: a bytearray of width * height * 4 bytes, rows top to bottom."""
    assert len(pixels) == width * height * 4
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw += pixels[y * stride:(y + 1) * stride]
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(_chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(_chunk(b"IEND", b""))


class Image:
    """RGBA floats in [0, 1] per pixel, stored as bytes on save."""

    def __init__(self, width, height, fill=(0.0, 0.0, 0.0, 1.0)):
        self.width = width
        self.height = height
        r, g, b, a = (_byte(c) for c in fill)
        self.pixels = bytearray([r, g, b, a] * (width * height))

    def set(self, x, y, colour):
        i = (y * self.width + x) * 4
        self.pixels[i] = _byte(colour[0])
        self.pixels[i + 1] = _byte(colour[1])
        self.pixels[i + 2] = _byte(colour[2])
        self.pixels[i + 3] = _byte(colour[3] if len(colour) > 3 else 1.0)

    def get(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.pixels[i + k] / 255.0 for k in range(4))

    def add(self, x, y, colour, amount=1.0):
        """Adds light (colour times amount) to the pixel, clamped."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        i = (y * self.width + x) * 4
        for k in range(3):
            self.pixels[i + k] = min(255, self.pixels[i + k] + int(colour[k] * amount * 255.0 + 0.5))

    def save(self, path):
        write_rgba(path, self.width, self.height, self.pixels)


def _byte(value):
    return max(0, min(255, int(value * 255.0 + 0.5)))
