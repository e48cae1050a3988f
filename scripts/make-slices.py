#!/usr/bin/env python3
"""Draws the fifteen track profile slices into resources/slices/.

A slice is a 2-D cross-section swept along a chunk's centre line: x runs
across the track, y up. The surface ("Track") spans x in [-1, 1] at y = 0 and
is scaled by half the section width; borders start at the track edge (x = 0)
and run outwards in world units. Profiles are walked clockwise so that every
segment's outward normal is its direction turned a quarter to the left; caps
are counter-clockwise triangle fans. Anything below y = -0.5 takes the
underside strip of the track texture.

Run from anywhere: python3 scripts/make-slices.py
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "slices")
# Just below the texture strip boundary, so undersides get their own strip.
UNDER = -0.501
FLOOR = -0.5
# Half the usual section width: the surface's x is scaled by it, y is not,
# so the surface's normals are computed for that shape.
SURFACE_HALF_WIDTH = 24.0


def fmt(v):
    s = "%.6f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def normal_of(a, b, xscale=1.0):
    dx = (b[0] - a[0]) * xscale
    dy = b[1] - a[1]
    n = (-dy, dx)
    length = math.hypot(*n)
    # Back into profile units: the sweep scales x, never the normal.
    return (n[0] / length, n[1] / length)


class Slice:
    def __init__(self, name, comment):
        self.name = name
        self.comment = comment
        self.points = []
        self.uvs = []
        self.normals = []
        self.faces = []
        self.caps = []

    def _index(self, table, value):
        value = tuple(round(c, 6) for c in value) if isinstance(value, tuple) else round(value, 6)
        if value in table:
            return table.index(value) + 1
        table.append(value)
        return len(table)

    def segment(self, a, b, ua, ub, na=None, nb=None, xscale=1.0):
        if na is None:
            na = nb = normal_of(a, b, xscale)
        refs = []
        for p, u, n in ((a, ua, na), (b, ub, nb)):
            refs.append("%d/%d/%d" % (self._index(self.points, p), self._index(self.uvs, u),
                                      self._index(self.normals, n)))
        self.faces.append(refs)

    def polyline(self, points, u0, u1, xscale=1.0, smooth=False):
        """Segments along `points` with u spread by length between u0 and u1."""
        lengths = [math.hypot((b[0] - a[0]) * xscale, b[1] - a[1]) for a, b in zip(points, points[1:])]
        total = sum(lengths)
        seg_normals = [normal_of(a, b, xscale) for a, b in zip(points, points[1:])]
        vertex_normals = []
        for i in range(len(points)):
            ns = [seg_normals[j] for j in (i - 1, i) if 0 <= j < len(seg_normals)]
            nx, ny = sum(n[0] for n in ns), sum(n[1] for n in ns)
            length = math.hypot(nx, ny)
            vertex_normals.append((nx / length, ny / length))
        run = 0.0
        for i, (a, b) in enumerate(zip(points, points[1:])):
            ua = u0 + (u1 - u0) * run / total
            run += lengths[i]
            ub = u0 + (u1 - u0) * run / total
            if smooth:
                self.segment(a, b, ua, ub, vertex_normals[i], vertex_normals[i + 1])
            else:
                self.segment(a, b, ua, ub, seg_normals[i], seg_normals[i])

    def cap(self, polygon, pivot=0):
        """Triangle fan over a counter-clockwise polygon, star-shaped from `pivot`."""
        n = len(polygon)
        order = [polygon[(pivot + k) % n] for k in range(n)]
        for k in range(1, n - 1):
            a, b, c = order[0], order[k], order[k + 1]
            area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
            assert area > 0, (self.name, a, b, c)
            self.caps.append([self._index(self.points, p) for p in (a, b, c)])

    def write(self):
        lines = ["# %s: %s" % (self.name, self.comment),
                 "# Drawn by scripts/make-slices.py; x across the track, y up."]
        lines += ["v %s %s" % (fmt(p[0]), fmt(p[1])) for p in self.points]
        lines += ["vt %s" % fmt(u) for u in self.uvs]
        lines += ["vn %s %s" % (fmt(n[0]), fmt(n[1])) for n in self.normals]
        lines += ["f %s %s" % tuple(f) for f in self.faces]
        lines += ["ft %d %d %d" % tuple(c) for c in self.caps]
        with open(os.path.join(OUT, self.name + ".slice"), "w", newline="\n") as out:
            out.write("\n".join(lines) + "\n")


def track():
    s = Slice("Track", "road surface at y = 0 over a bevelled slab")
    k = SURFACE_HALF_WIDTH
    # Surface, left to right, in four strips so lighting has vertices to work with.
    xs = [-1.0, -0.5, 0.0, 0.5, 1.0]
    for a, b in zip(xs, xs[1:]):
        s.segment((a, 0.0), (b, 0.0), (a + 1.0) / 2.0, (b + 1.0) / 2.0, xscale=k)
    # Edge lips take the surface's outer colour.
    s.segment((1.0, 0.0), (1.0, FLOOR), 0.99, 1.0, xscale=k)
    s.polyline([(1.0, UNDER), (0.92, -1.5), (-0.92, -1.5), (-1.0, UNDER)], 0.0, 1.0, xscale=k)
    s.segment((-1.0, FLOOR), (-1.0, 0.0), 1.0, 0.99, xscale=k)
    s.cap([(-1.0, 0.0), (-1.0, FLOOR), (-0.92, -1.5), (0.92, -1.5), (1.0, FLOOR), (1.0, 0.0)])
    return s


def regular(name, height, thickness, bevel, comment):
    """A wall standing on the track edge, its inner top corner bevelled."""
    s = Slice(name, comment)
    outline = [(0.0, FLOOR), (0.0, height - bevel), (bevel, height), (thickness, height), (thickness, FLOOR)]
    s.polyline(outline, 0.0, 0.9)
    s.segment((thickness, UNDER), (0.0, UNDER), 0.0, 1.0)
    s.cap([(0.0, FLOOR), (thickness, FLOOR), (thickness, height), (bevel, height), (0.0, height - bevel)])
    return s


def regular_stepped(name, low, high, step, thickness, comment):
    """A two-level wall: a low inner step, then the full height."""
    s = Slice(name, comment)
    outline = [(0.0, FLOOR), (0.0, low), (step, low), (step, high), (thickness, high), (thickness, FLOOR)]
    s.polyline(outline, 0.0, 0.9)
    s.segment((thickness, UNDER), (0.0, UNDER), 0.0, 1.0)
    s.cap([(thickness, FLOOR), (thickness, high), (step, high), (step, low), (0.0, low), (0.0, FLOOR)])
    return s


def wedge(name, height, run, crest, comment, curve=2.0):
    """A ramp rising from the track edge, curved like a bank, with a flat crest."""
    s = Slice(name, comment)
    ramp = [(run * i / 6.0, height * (i / 6.0) ** curve) for i in range(7)]
    width = run + crest
    s.segment((0.0, FLOOR), (0.0, 0.0), 0.0, 0.05)
    s.polyline(ramp, 0.05, 0.7, smooth=True)
    s.polyline([(run, height), (width, height), (width, FLOOR)], 0.7, 1.0)
    s.segment((width, UNDER), (0.0, UNDER), 0.0, 1.0)
    # Fan from the outer foot: every ramp point is visible from there.
    polygon = [(width, FLOOR), (width, height)] + list(reversed(ramp)) + [(0.0, FLOOR)]
    s.cap(polygon)
    return s


def main():
    os.makedirs(OUT, exist_ok=True)
    slices = [
        track(),
        regular("BorderRegularStart", 4.0, 3.0, 0.8, "start gate wall"),
        regular_stepped("BorderRegularEnd", 2.0, 4.5, 1.2, 3.0, "finish wall with a low step"),
        regular("BorderRegularSmall", 0.8, 0.8, 0.2, "kerb"),
        regular("BorderRegularMedium", 1.6, 1.2, 0.3, "low wall"),
        regular("BorderRegularBig", 3.0, 1.6, 0.4, "wall"),
        regular("BorderRegularHalf", 5.0, 2.0, 0.5, "high wall"),
        regular("BorderRegularFull", 8.0, 2.5, 0.6, "full-height wall"),
        wedge("BorderWedgeStart", 4.0, 4.0, 2.0, "start gate bank"),
        wedge("BorderWedgeEnd", 4.5, 3.5, 2.0, "finish bank, steep", curve=3.0),
        wedge("BorderWedgeSmall", 0.8, 2.5, 0.4, "gentle kerb ramp"),
        wedge("BorderWedgeMedium", 1.6, 3.5, 0.5, "low bank"),
        wedge("BorderWedgeBig", 3.0, 5.0, 0.6, "bank"),
        wedge("BorderWedgeHalf", 5.0, 6.0, 0.8, "high bank"),
        wedge("BorderWedgeFull", 8.0, 7.0, 1.0, "full-height bank"),
    ]
    for s in slices:
        s.write()


if __name__ == "__main__":
    main()
