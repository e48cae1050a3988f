"""Small 3-D helpers: vectors, convex hulls, icospheres and a mesh builder
that writes the engine's XML mesh format (flat-shaded, one sub-mesh per
material, counter-clockwise front faces)."""
import math


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalise(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 0.0 else (0.0, 1.0, 0.0)


def convex_hull(points):
    """Triangles (index triples, outward and counter-clockwise) of the convex
    hull of at least four points that are not all in one plane."""
    pts = list(points)
    eps = 1e-9 * max(1.0, max(length(p) for p in pts))
    n = len(pts)

    def plane_distance(face, p):
        a, b, c = (pts[i] for i in face)
        return dot(normalise(cross(sub(b, a), sub(c, a))), sub(p, a))

    # A first tetrahedron from four points in general position.
    i0 = 0
    i1 = max(range(n), key=lambda i: length(sub(pts[i], pts[i0])))
    i2 = max(range(n), key=lambda i: length(cross(sub(pts[i1], pts[i0]), sub(pts[i], pts[i0]))))
    normal = cross(sub(pts[i1], pts[i0]), sub(pts[i2], pts[i0]))
    i3 = max(range(n), key=lambda i: abs(dot(normal, sub(pts[i], pts[i0]))))
    centre = scale(add(add(pts[i0], pts[i1]), add(pts[i2], pts[i3])), 0.25)
    faces = []
    for face in ((i0, i1, i2), (i0, i1, i3), (i0, i2, i3), (i1, i2, i3)):
        faces.append(face if plane_distance(face, centre) < 0 else (face[0], face[2], face[1]))

    for i in range(n):
        if i in (i0, i1, i2, i3):
            continue
        visible = [f for f in faces if plane_distance(f, pts[i]) > eps]
        if not visible:
            continue
        edges = {}
        for f in visible:
            for e in ((f[0], f[1]), (f[1], f[2]), (f[2], f[0])):
                edges[e] = edges.get(e, 0) + 1
        horizon = [e for e in edges if (e[1], e[0]) not in edges]
        faces = [f for f in faces if f not in visible]
        faces.extend((a, b, i) for a, b in horizon)
    return faces


def icosphere(level):
    """Unit-sphere vertices and counter-clockwise faces."""
    t = (1.0 + math.sqrt(5.0)) / 2.0
    verts = [normalise(v) for v in [
        (-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
        (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(level):
        cache = {}

        def middle(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                verts.append(normalise(scale(add(verts[a], verts[b]), 0.5)))
                cache[key] = len(verts) - 1
            return cache[key]

        finer = []
        for a, b, c in faces:
            ab, bc, ca = middle(a, b), middle(b, c), middle(c, a)
            finer += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = finer
    return verts, faces


class MeshBuilder:
    """Flat-shaded triangles grouped by material; every triangle gets its
    own three vertices so each face keeps its own normal."""

    def __init__(self):
        self.submeshes = {}

    def triangle(self, material, a, b, c, colour=None, uvs=None):
        normal = normalise(cross(sub(b, a), sub(c, a)))
        verts = self.submeshes.setdefault(material, [])
        for k, p in enumerate((a, b, c)):
            verts.append((p, normal, colour, uvs[k] if uvs else None))

    def quad(self, material, a, b, c, d, colour=None):
        self.triangle(material, a, b, c, colour)
        self.triangle(material, a, c, d, colour)

    def hull(self, material, points, colour=None):
        for f in convex_hull(points):
            self.triangle(material, *(points[i] for i in f), colour=colour)

    def triangle_count(self):
        return sum(len(v) // 3 for v in self.submeshes.values())

    def write_xml(self, path):
        out = ["<mesh>", "  <submeshes>"]
        for material, verts in self.submeshes.items():
            colours = any(v[2] is not None for v in verts)
            uvs = any(v[3] is not None for v in verts)
            count = len(verts)
            out.append('    <submesh material="%s" usesharedvertices="false" use32bitindexes="false" '
                       'operationtype="triangle_list">' % material)
            out.append('      <faces count="%d">' % (count // 3))
            for i in range(0, count, 3):
                out.append('        <face v1="%d" v2="%d" v3="%d"/>' % (i, i + 1, i + 2))
            out.append("      </faces>")
            out.append('      <geometry vertexcount="%d">' % count)
            attributes = 'positions="true" normals="true"'
            if colours:
                attributes += ' colours_diffuse="true"'
            if uvs:
                attributes += ' texture_coords="1" texture_coord_dimensions_0="2"'
            out.append("        <vertexbuffer %s>" % attributes)
            for p, n, c, uv in verts:
                out.append("          <vertex>")
                out.append('            <position x="%.5f" y="%.5f" z="%.5f"/>' % p)
                out.append('            <normal x="%.5f" y="%.5f" z="%.5f"/>' % n)
                if colours:
                    c = c or (1.0, 1.0, 1.0, 1.0)
                    out.append('            <colour_diffuse value="%.4f %.4f %.4f %.4f"/>' % tuple(c))
                if uvs:
                    out.append('            <texcoord u="%.5f" v="%.5f"/>' % (uv or (0.0, 0.0)))
                out.append("          </vertex>")
            out.append("        </vertexbuffer>")
            out.append("      </geometry>")
            out.append("    </submesh>")
        out += ["  </submeshes>", "</mesh>", ""]
        with open(path, "w") as f:
            f.write("\n".join(out))
