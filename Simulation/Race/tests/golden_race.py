#!/usr/bin/env python3
"""The golden race of GoldenRaceTest.cpp, worked out from the motion law alone.

Two ships race 300 steps of 1/60 s on the straight, level test track
(makeStraightTrack: centre line along +X at y = 0, width 48, no chunk ends
within reach), far enough apart never to touch, with the inputs of
`schedule` below. Nothing here comes from the project's code: the law is
applied as written, with the track frame fixed (x along, y up, z across)
because the track is straight and level.

The law is run twice: in double precision, and with every operation
rounded to single precision (as the race computes). The difference between
the two runs measures how far rounding alone moves the result; the test's
tolerance is a few times that, and much smaller than what any change of a
coefficient moves it.

Run: python3 golden_race.py   (standard library only)
"""
import math
import struct

STEPS = 300
DT = struct.unpack("f", struct.pack("f", 1.0 / 60.0))[0]  # the test's dt, as a float

GRAVITY = 450.0
MASS = 10.0
THRUST_FORCE = 1400.0
LINEAR_DRAG = 4.0
QUADRATIC_DRAG = 0.01
LATERAL_FRICTION = 30.0
BRAKE_STRENGTH = 30.0
TURN_STEP = 0.035
YAW_DAMPING = 5.0
YAW_LIMIT = 2.6
HOVER = 1.0
LIFT_HEIGHT = 2.0
LIFT_GAIN = 10.0
BAND_TOP = 2.0
MARGIN = 0.7
HALF_WIDTH = 24.0


def schedule(name, step):
    """(turn, thrust, brake) of a ship during the given step (0-based)."""
    if name == "Alpha":
        if step < 120:
            return (0.0, 1.0, 0.0)
        if step < 140:
            return (-0.2, 1.0, 0.0)
        if step < 160:
            return (0.2, 1.0, 0.0)
        if step < 250:
            return (0.0, 1.0, 0.0)
        if step < 270:
            return (0.0, 0.0, 1.0)
        return (-0.1, 0.0, 1.0)
    # Beta starts 4 above the centre line, above the surface band.
    if step < 100:
        return (0.0, 0.6, 0.0)
    if step < 140:
        return (0.1, 0.6, 0.0)
    if step < 180:
        return (-0.1, 0.6, 0.0)
    if step < 250:
        return (0.0, 0.6, 0.0)
    if step < 260:
        return (0.0, 0.6, 0.3)
    return (-0.15, 0.6, 0.3)


START = {
    "Alpha": ((0.0, 1.0, -8.0), (0.0, 0.0, 0.0)),
    "Beta": ((0.0, 4.0, 8.0), (30.0, 0.0, 0.0)),
}


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class Arith:
    """Scalar and vector operations, each rounded by `r`."""

    def __init__(self, single):
        self.r = f32 if single else (lambda x: x)

    def add(self, a, b):
        return tuple(self.r(x + y) for x, y in zip(a, b))

    def sub(self, a, b):
        return tuple(self.r(x - y) for x, y in zip(a, b))

    def scale(self, a, k):
        return tuple(self.r(x * k) for x in a)

    def dot(self, a, b):
        s = 0.0
        for x, y in zip(a, b):
            s = self.r(s + self.r(x * y))
        return s

    def length(self, a):
        return self.r(math.sqrt(self.dot(a, a)))

    def along(self, a, b):
        return self.scale(b, self.r(self.dot(a, b) / self.dot(b, b)))


def step(ar, ship, turn, thrust, brake):
    r = ar.r
    pos, vel, yaw, heading = ship["pos"], ship["vel"], ship["yaw"], ship["heading"]
    up = (0.0, 1.0, 0.0)
    # Heading in the track plane before this step's turn; s is the ship's right.
    f = (r(math.cos(heading)), 0.0, r(math.sin(heading)))
    s = (r(-math.sin(heading)), 0.0, r(math.cos(heading)))
    height, across = pos[1], pos[2]

    target = r(r(math.log(r(ar.length(ar.scale(vel, 0.5)) + 1.0)) + 0.2) * turn)
    yaw = min(max(r(yaw + r(r(target - r(YAW_DAMPING * yaw)) * DT)), -YAW_LIMIT), YAW_LIMIT)
    heading = r(heading + r(TURN_STEP * turn))

    total = ar.scale(up, -GRAVITY)
    total = ar.add(total, ar.scale(ar.scale(f, thrust), THRUST_FORCE))
    total = ar.sub(total, ar.scale(ar.scale(ar.along(vel, f), brake), BRAKE_STRENGTH))
    total = ar.sub(total, ar.scale(ar.along(vel, s), LATERAL_FRICTION))
    total = ar.sub(total, ar.scale(vel, LINEAR_DRAG))
    total = ar.sub(total, ar.scale(ar.scale(vel, ar.length(vel)), QUADRATIC_DRAG))
    if height > LIFT_HEIGHT:
        p = ar.length(ar.sub(vel, ar.along(vel, up)))
        if p > 0.0:
            total = ar.add(total, (0.0, r(LIFT_GAIN * r(LIFT_HEIGHT - p)), 0.0))

    acc = ar.scale(total, r(1.0 / MASS))
    v2 = ar.add(vel, ar.scale(acc, DT))

    over = 0.0 < height < BAND_TOP and HALF_WIDTH > r(across - MARGIN) and r(across + MARGIN) > -HALF_WIDTH
    if over:
        q = ar.add(pos, ar.scale(ar.scale(ar.add(vel, v2), DT), 0.5))
        # The centre-line point is at height 0: d + up is (0, 1 - q.y, 0).
        rise = r(HOVER - q[1])
        if rise > 0.0:
            v2 = ar.add(v2, ar.scale((0.0, rise, 0.0), r(1.0 / DT)))
        v2 = ar.sub(v2, ar.along(v2, s))

    pos = ar.add(pos, ar.scale(ar.scale(ar.add(vel, v2), DT), 0.5))
    # Nothing in this race comes near a fall: 0.6 x 100 from the centre line.
    assert math.hypot(pos[1], pos[2]) < 60.0
    return {"pos": pos, "vel": v2, "yaw": yaw, "heading": heading}


def race(single):
    ar = Arith(single)
    ships = {name: {"pos": p, "vel": v, "yaw": 0.0, "heading": 0.0} for name, (p, v) in START.items()}
    closest = float("inf")
    for i in range(STEPS):
        for name in ("Alpha", "Beta"):
            ships[name] = step(ar, ships[name], *schedule(name, i))
        a, b = ships["Alpha"]["pos"], ships["Beta"]["pos"]
        closest = min(closest, math.dist(a, b))
    return ships, closest


def main():
    exact, closest = race(single=False)
    rounded, _ = race(single=True)
    print(f"closest approach {closest:.2f} (contact below 2.8)")
    for name in ("Alpha", "Beta"):
        e, r = exact[name], rounded[name]
        print(name)
        for key in ("pos", "vel"):
            spread = max(abs(x - y) for x, y in zip(e[key], r[key]))
            print(f"  {key:8} ({e[key][0]:.6f}, {e[key][1]:.6f}, {e[key][2]:.6f})  single-precision spread {spread:.2e}")
        print(f"  yawRate  {e['yaw']:.7f}  single-precision spread {abs(e['yaw'] - r['yaw']):.2e}")
        print(f"  heading  {e['heading']:.7f}  single-precision spread {abs(e['heading'] - r['heading']):.2e}")


if __name__ == "__main__":
    main()
