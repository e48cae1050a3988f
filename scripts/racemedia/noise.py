"""Deterministic value noise for the textures (tileable on a square lattice)."""
import math
import random


class ValueNoise:
    """Smooth noise on a periodic lattice of `period` cells per unit."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [rng.random() for _ in range(period * period)]

    def _at(self, i, j):
        p = self.period
        return self.values[(j % p) * p + (i % p)]

    def sample(self, u, v):
        """u, v in lattice units; wraps every `period` units."""
        i = math.floor(u)
        j = math.floor(v)
        fu = u - i
        fv = v - j
        su = fu * fu * (3.0 - 2.0 * fu)
        sv = fv * fv * (3.0 - 2.0 * fv)
        a = self._at(i, j)
        b = self._at(i + 1, j)
        c = self._at(i, j + 1)
        d = self._at(i + 1, j + 1)
        top = a + (b - a) * su
        bottom = c + (d - c) * su
        return top + (bottom - top) * sv

    def fractal(self, u, v, octaves=4):
        """Sum of octaves in [0, 1]; u, v in [0, 1) tile seamlessly."""
        total = 0.0
        weight = 1.0
        norm = 0.0
        scale = float(self.period)
        for _ in range(octaves):
            total += weight * self.sample(u * scale, v * scale)
            norm += weight
            weight *= 0.5
            scale *= 2.0
        return total / norm
