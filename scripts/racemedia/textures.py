"""The race's textures. The track atlas follows the road mesh's texture
layout: four cells side by side in u (road surface, undersides, border
walls, the walls at the track's two ends), v running once along a chunk."""
import math
import random

from .noise import ValueNoise
from .png import Image

ATLAS = 1024
CELL = ATLAS // 4


def _mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def _smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3.0 - 2.0 * t)


def _band(u, centre, half_width, feather):
    """1 inside a band of u around centre, fading out over `feather`."""
    d = abs(u - centre)
    return 1.0 - _smooth(half_width, half_width + feather, d)


def _road(u, v, grain):
    """Road surface: dark blue-grey plates, a dashed centre line, edge lines."""
    base = _mix((0.16, 0.17, 0.2), (0.24, 0.25, 0.29), grain)
    plate = (v * 8.0) % 1.0
    if plate < 0.012 or plate > 0.988:
        base = _mix(base, (0.08, 0.08, 0.1), 0.8)
    dash = 1.0 if (v * 10.0) % 1.0 < 0.55 else 0.0
    centre = _band(u, 0.5, 0.006, 0.003) * dash
    edges = max(_band(u, 0.035, 0.008, 0.004), _band(u, 0.965, 0.008, 0.004))
    colour = _mix(base, (0.9, 0.9, 0.85), centre)
    return _mix(colour, (1.0, 0.55, 0.1), edges)


def _underside(u, v, grain):
    panel = (v * 6.0) % 1.0 < 0.03 or (u * 4.0) % 1.0 < 0.03
    base = _mix((0.1, 0.1, 0.12), (0.16, 0.16, 0.18), grain)
    return _mix(base, (0.05, 0.05, 0.06), 0.7) if panel else base


def _wall(u, v, grain):
    """Border profile: inner face up to u 0.37, the top bevel and top up to
    0.5, the outer face beyond."""
    if u < 0.37:
        colour = _mix((0.32, 0.34, 0.38), (0.42, 0.44, 0.48), grain)
        if (v * 20.0) % 1.0 < 0.04:
            colour = _mix(colour, (0.15, 0.15, 0.18), 0.8)
        return colour
    if u < 0.5:
        return (0.1, 0.35, 0.45)
    return _mix((0.14, 0.15, 0.17), (0.2, 0.21, 0.24), grain)


def _track_end(u, v, grain):
    checker = (int(u * 8.0) + int(v * 40.0)) % 2
    shade = 0.92 if checker else 0.08
    return _mix((shade, shade, shade), (shade * 0.9, shade * 0.9, shade * 0.95), grain)


def track_diffuse():
    noise = ValueNoise(5, 8)
    image = Image(ATLAS, ATLAS)
    painters = (_road, _underside, _wall, _track_end)
    for y in range(ATLAS):
        v = (y + 0.5) / ATLAS
        for x in range(ATLAS):
            cell, px = divmod(x, CELL)
            u = (px + 0.5) / CELL
            grain = noise.fractal(u, v, 3)
            image.set(x, y, painters[cell](u, v, grain))
    return image


def track_glow():
    """Light the road gives off by itself, added over the lit texture: the
    edge lines and the walls' top strip glow in the dark."""
    image = Image(ATLAS, ATLAS)
    for y in range(ATLAS):
        v = (y + 0.5) / ATLAS
        pulse = 0.75 + 0.25 * math.cos(v * 2.0 * math.pi * 5.0)
        for x in range(ATLAS):
            cell, px = divmod(x, CELL)
            u = (px + 0.5) / CELL
            if cell == 0:
                g = max(_band(u, 0.035, 0.006, 0.012), _band(u, 0.965, 0.006, 0.012))
                colour = (1.0 * g, 0.45 * g, 0.08 * g)
            elif cell == 2:
                g = _band(u, 0.39, 0.015, 0.02) * pulse
                colour = (0.1 * g, 0.8 * g, 1.0 * g)
            else:
                continue
            image.set(x, y, colour + (1.0,))
    return image


def limits_grid():
    """A faint grid of glowing lines, added: black stays see-through."""
    size = 256
    image = Image(size, size)
    for y in range(size):
        for x in range(size):
            u = (x + 0.5) / size
            v = (y + 0.5) / size
            line = max(_band(u, 0.5, 0.012, 0.03), _band(v, 0.5, 0.012, 0.03))
            dot = _band(math.hypot(u - 0.5, v - 0.5), 0.0, 0.02, 0.04)
            g = 0.35 * line + 0.6 * dot
            image.set(x, y, (0.15 * g, 0.7 * g, 1.0 * g, 1.0))
    return image


def flare():
    """A soft round spot for particles: white core, fading edge in alpha."""
    size = 64
    image = Image(size, size, (0.0, 0.0, 0.0, 0.0))
    for y in range(size):
        for x in range(size):
            d = math.hypot((x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5) * 2.0
            a = max(0.0, 1.0 - d) ** 2
            image.set(x, y, (a, a, a, a))
    return image


def tv_static():
    """Grey snow with scan lines, for the picture of a dead player's view
    where the shader is not available."""
    size = 256
    rng = random.Random(7)
    image = Image(size, size)
    for y in range(size):
        line = 0.75 if y % 3 == 0 else 1.0
        for x in range(size):
            g = rng.random() * line
            image.set(x, y, (g, g, g * 1.05, 1.0))
    return image


SKY_FACES = ("fr", "bk", "lf", "rt", "up", "dn")


def sky_faces():
    """Deep space for the six faces of the static sky box: dark blue-violet
    nebula clouds and stars. Clouds are painted per face from one noise
    field over the cube's directions, so the edges meet."""
    size = 512
    noise = ValueNoise(31, 4)
    rng = random.Random(99)
    faces = {}
    for index, name in enumerate(SKY_FACES):
        image = Image(size, size)
        step = 4
        for y in range(0, size, step):
            for x in range(0, size, step):
                d = _cube_direction(name, (x + step / 2) / size * 2.0 - 1.0, (y + step / 2) / size * 2.0 - 1.0)
                cloud = _cloud(noise, d)
                colour = (0.02 + 0.22 * cloud ** 2, 0.015 + 0.06 * cloud ** 3, 0.05 + 0.3 * cloud ** 1.5, 1.0)
                for yy in range(y, y + step):
                    for xx in range(x, x + step):
                        image.set(xx, yy, colour)
        for _ in range(1400):
            x = rng.randrange(size)
            y = rng.randrange(size)
            brightness = rng.random() ** 3
            tint = rng.choice(((1.0, 1.0, 1.0), (0.8, 0.9, 1.0), (1.0, 0.9, 0.75)))
            image.add(x, y, tint, 0.3 + 0.7 * brightness)
            if brightness > 0.6:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    image.add(x + dx, y + dy, tint, 0.35 * brightness)
        faces[name] = image
    return faces


def _cube_direction(face, a, b):
    """World direction through point (a, b) in [-1, 1] of a sky box face,
    a to the right and b downwards on the picture, as the engine's cube map
    shows each face from inside: upright, unmirrored, the top of "up" towards
    the back (+z) and the top of "dn" towards the front (-z)."""
    return {
        "fr": (a, -b, -1.0),
        "bk": (-a, -b, 1.0),
        "lf": (-1.0, -b, -a),
        "rt": (1.0, -b, a),
        "up": (a, 1.0, -b),
        "dn": (a, -1.0, b),
    }[face]


def _cloud(noise, d):
    n = math.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])
    x, y, z = d[0] / n, d[1] / n, d[2] / n
    # Two noise planes mixed by direction: smooth over the whole sphere.
    a = noise.fractal((x + 1.0) * 0.5, (y + 1.0) * 0.5, 4)
    b = noise.fractal((z + 1.0) * 0.5, (y + 1.0) * 0.5 + 0.37, 4)
    value = a * (0.5 + 0.5 * z * z) + b * (0.5 + 0.5 * x * x)
    return max(0.0, min(1.0, (value - 0.45) * 2.2))
