"""The race's meshes, built from convex parts. Axes of every model: +x
forward (the direction of travel), +y up, +z to the right."""
import math
import random

from .geometry import MeshBuilder, add, icosphere, normalise, scale

BODY = "Korvane/ShipBody"
ACCENT = "Korvane/ShipAccent"
CANOPY = "Korvane/ShipCanopy"
ENGINE = "Korvane/ShipEngine"


def _section(x, half_width, top, bottom):
    """A hexagonal cross-section of a hull at x."""
    w = half_width
    return [(x, 0.0, -w), (x, 0.0, w), (x, top, -0.6 * w), (x, top, 0.6 * w),
            (x, bottom, -0.6 * w), (x, bottom, 0.6 * w)]


def _mirror(points):
    return [(x, y, -z) for x, y, z in points]


def ship():
    """The racer, about 4.6 long and 3 wide: a wedge fuselage with a canopy,
    two engine pods on swept struts, a tail fin and glowing exhausts."""
    m = MeshBuilder()
    nose = [(2.45, 0.02, 0.0), (2.3, 0.1, 0.0)]
    front = _section(1.3, 0.42, 0.34, -0.22)
    middle = _section(-0.3, 0.7, 0.48, -0.3)
    rear = _section(-1.9, 0.55, 0.42, -0.26)
    m.hull(BODY, nose + front)
    m.hull(BODY, front + middle)
    m.hull(BODY, middle + rear)
    m.hull(CANOPY, [(1.15, 0.3, -0.2), (1.15, 0.3, 0.2), (0.7, 0.62, -0.26), (0.7, 0.62, 0.26),
                    (-0.2, 0.66, -0.3), (-0.2, 0.66, 0.3), (-0.5, 0.45, -0.34), (-0.5, 0.45, 0.34)])
    m.hull(ACCENT, [(-1.3, 0.4, -0.05), (-1.3, 0.4, 0.05), (-1.95, 0.4, -0.05), (-1.95, 0.4, 0.05),
                    (-2.15, 1.15, -0.04), (-2.15, 1.15, 0.04), (-1.8, 1.15, -0.04), (-1.8, 1.15, 0.04)])
    for side in (1.0, -1.0):
        pod = [(1.25, 0.02, 1.25), (1.25, 0.1, 1.25)]
        pod += [(x, y, 1.25 + dz) for x in (0.7, -2.1) for y in (-0.2, 0.26) for dz in (-0.28, 0.28)]
        strut = [(0.3, 0.0, 0.55), (0.3, 0.06, 0.55), (-1.3, 0.0, 0.55), (-1.3, 0.06, 0.55),
                 (-0.3, 0.02, 1.05), (-0.3, 0.08, 1.05), (-1.7, 0.02, 1.05), (-1.7, 0.08, 1.05)]
        exhaust = [(x, 0.03 + 0.17 * math.sin(a), 1.25 + 0.2 * math.cos(a))
                   for x in (-2.1, -2.16) for a in [k * math.pi / 3.0 for k in range(6)]]
        if side < 0.0:
            pod, strut, exhaust = _mirror(pod), _mirror(strut), _mirror(exhaust)
        m.hull(ACCENT, pod)
        m.hull(BODY, strut)
        m.hull(ENGINE, exhaust)
    m.hull(ENGINE, [(x, 0.08 + 0.22 * math.sin(a), 0.3 * math.cos(a))
                    for x in (-1.9, -1.96) for a in [k * math.pi / 3.0 for k in range(6)]])
    return m


def _shell(m, material, radius):
    verts, faces = icosphere(1)
    for a, b, c in faces:
        m.triangle(material, scale(verts[a], radius), scale(verts[b], radius), scale(verts[c], radius))


def bonus_speed():
    """Two chevrons pointing forward inside a faint shell."""
    m = MeshBuilder()
    for dx in (-0.35, 0.35):
        for sy in (1.0, -1.0):
            arm = [(dx - 0.45, 0.75 * sy, 0.0), (dx - 0.1, 0.75 * sy, 0.0), (dx + 0.45, 0.0, 0.0),
                   (dx + 0.1, 0.0, 0.0)]
            m.hull("Korvane/BonusSpeed", [(x, y, z) for x, y, _ in arm for z in (-0.14, 0.14)])
    _shell(m, "Korvane/BonusShell", 1.25)
    return m


def bonus_defense():
    """A bevelled hexagonal shield inside a faint shell."""
    m = MeshBuilder()
    points = []
    for radius, depth in ((0.9, 0.12), (0.68, 0.26)):
        for k in range(6):
            a = k * math.pi / 3.0 + math.pi / 6.0
            for z in (-depth, depth):
                points.append((radius * math.cos(a), radius * 1.1 * math.sin(a), z))
    m.hull("Korvane/BonusDefense", points)
    _shell(m, "Korvane/BonusShell", 1.25)
    return m


def bonus_track():
    """A long diamond, an eye looking far ahead, inside a faint shell."""
    m = MeshBuilder()
    m.hull("Korvane/BonusTrack", [(1.0, 0.0, 0.0), (-1.0, 0.0, 0.0), (0.0, 0.55, 0.0), (0.0, -0.55, 0.0),
                                  (0.0, 0.0, 0.4), (0.0, 0.0, -0.4), (0.5, 0.3, 0.0), (-0.5, -0.3, 0.0),
                                  (0.5, -0.3, 0.0), (-0.5, 0.3, 0.0)])
    _shell(m, "Korvane/BonusShell", 1.25)
    return m


def mine():
    """A dark sphere with twelve red-tipped spikes, radius 1."""
    m = MeshBuilder()
    verts, faces = icosphere(1)
    for a, b, c in faces:
        m.triangle("Korvane/MineCore", scale(verts[a], 0.5), scale(verts[b], 0.5), scale(verts[c], 0.5))
    base, _ = icosphere(0)
    for direction in base:
        d = normalise(direction)
        helper = (0.0, 1.0, 0.0) if abs(d[1]) < 0.9 else (1.0, 0.0, 0.0)
        u = normalise(_cross(d, helper))
        v = _cross(d, u)
        ring = [add(scale(d, 0.42), add(scale(u, 0.1 * math.cos(a)), scale(v, 0.1 * math.sin(a))))
                for a in [k * 2.0 * math.pi / 5.0 for k in range(5)]]
        m.hull("Korvane/MineSpike", ring + [scale(d, 0.8)])
        tip = [add(scale(d, 0.8), add(scale(u, 0.045 * math.cos(a)), scale(v, 0.045 * math.sin(a))))
               for a in [k * 2.0 * math.pi / 5.0 for k in range(5)]]
        m.hull("Korvane/MineLight", tip + [scale(d, 1.0)])
    return m


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def asteroid(seed, stretch):
    """A lumpy rock of radius about 1: an icosphere pushed in by random
    craters, flat-shaded, each face a slightly different stone colour."""
    rng = random.Random(seed)
    verts, faces = icosphere(2)
    craters = [(normalise((rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 1))),
                rng.uniform(0.25, 0.6), rng.uniform(0.08, 0.22)) for _ in range(14)]
    shaped = []
    for v in verts:
        r = 1.0
        for centre, size, depth in craters:
            d = math.acos(max(-1.0, min(1.0, sum(a * b for a, b in zip(v, centre)))))
            if d < size:
                r -= depth * (1.0 - (d / size) ** 2)
        r *= 1.0 + rng.uniform(-0.04, 0.04)
        shaped.append((v[0] * r * stretch[0], v[1] * r * stretch[1], v[2] * r * stretch[2]))
    m = MeshBuilder()
    for a, b, c in faces:
        shade = rng.uniform(0.75, 1.0)
        colour = (0.55 * shade, 0.48 * shade, 0.42 * shade, 1.0)
        m.triangle("Korvane/Asteroid", shaped[a], shaped[b], shaped[c], colour=colour)
    return m


MESHES = {
    "Korvane_Ship": ship,
    "BonusSpeed": bonus_speed,
    "BonusDefense": bonus_defense,
    "BonusTrack": bonus_track,
    "Mine": mine,
    "asteroid": lambda: asteroid(11, (1.0, 0.85, 0.9)),
    "asteroid2": lambda: asteroid(23, (1.25, 0.8, 0.8)),
}
