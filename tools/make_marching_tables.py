#!/usr/bin/python3
"""Writes orbitals/marching_tables.cpp, the configuration tables of the
marching cubes that build orbital, density and van der Waals surfaces.

Corners of a cube are numbered by their offsets (x, y, z): 0 (0,0,0),
1 (1,0,0), 2 (1,1,0), 3 (0,1,0), 4 (0,0,1), 5 (1,0,1), 6 (1,1,1), 7 (0,1,1).
A configuration index has bit x + 2y + 4z set for every corner below the
level. Each configuration is derived, not typed in:

- its vertices are the cube edges whose corners lie on both sides of the
  level, written (corner below, corner at or above);
- on every face the vertices are joined by segments; on a face whose two
  diagonal corners lie below the level, each below corner gets a segment of
  its own, so the below corners stay apart on every such face and two cubes
  sharing the face always cut it alike;
- each segment runs with the above corners on its left seen from outside the
  cube; chained, the segments form closed loops;
- each loop becomes one zig-zag triangle strip (L0, L1, Ln-1, L2, Ln-2, ...),
  whose triangles, taken in OpenGL's strip order, turn counter-clockwise
  seen from the corners at or above the level; the strip starts at the
  first vertex of the loop from which no diagonal joins two vertices of one
  face (such a diagonal would lie in the face, where the neighbouring cube
  may draw too).

A few configurations are written as given below instead (ROWS); one of them
splits a hexagonal loop into a strip of five and a strip of three.

Usage: make_marching_tables.py [--check] [output]
"""

import os
import sys

CORNERS = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0),
           (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]

# Corners of each face in cyclic order, with the face's outward normal.
FACES = [
    ((0, 1, 2, 3), (0, 0, -1)),
    ((4, 5, 6, 7), (0, 0, 1)),
    ((0, 1, 5, 4), (0, -1, 0)),
    ((3, 2, 6, 7), (0, 1, 0)),
    ((0, 3, 7, 4), (-1, 0, 0)),
    ((1, 2, 6, 5), (1, 0, 0)),
]

# Rows written as given: configuration index -> strips of corner pairs.
ROWS = {
    1: [[(0, 1), (0, 3), (0, 4)]],
    254: [[(0, 1), (0, 4), (0, 3)]],
    3: [[(0, 3), (0, 4), (1, 2), (1, 5)]],
    6: [[(1, 2), (1, 0), (1, 5)], [(3, 2), (3, 7), (3, 0)]],
    7: [[(0, 4), (1, 5), (3, 7), (1, 2), (3, 2)]],
    15: [[(1, 5), (2, 6), (0, 4), (3, 7)]],
    27: [[(2, 6), (2, 3), (1, 5), (0, 3), (4, 7)], [(1, 5), (4, 7), (4, 5)]],
    105: [[(0, 1), (0, 3), (0, 4)], [(2, 3), (2, 1), (2, 6)],
          [(5, 4), (5, 6), (5, 1)], [(7, 6), (7, 4), (7, 3)]],
}

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "..", "orbitals", "marching_tables.cpp")


def below(m, c):
    x, y, z = CORNERS[c]
    return (m >> (x + 2 * y + 4 * z)) & 1 == 1


def sub(a, b):
    return tuple(p - q for p, q in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


def midpoint(edge):
    a, b = CORNERS[edge[0]], CORNERS[edge[1]]
    return tuple((p + q) / 2 for p, q in zip(a, b))


def vertex(m, a, b):
    """The crossing edge a-b written with its corner below the level first."""
    return (a, b) if below(m, a) else (b, a)


def face_segments(m):
    """Directed segments (from, to) on the faces of configuration m."""
    segments = []
    for corners, normal in FACES:
        sides = [(corners[i], corners[(i + 1) % 4]) for i in range(4)]
        crossing = [vertex(m, a, b) for a, b in sides if below(m, a) != below(m, b)]
        if not crossing:
            continue
        if len(crossing) == 2:
            pairs = [tuple(crossing)]
            above = [CORNERS[c] for c in corners if not below(m, c)]
            centre = tuple(sum(p[d] for p in above) / len(above) for d in range(3))
            keep = [centre]
            sign = 1
        else:
            # Two diagonal corners below: a segment cuts off each of them.
            pairs, keep = [], []
            for c in corners:
                if below(m, c):
                    pairs.append(tuple(v for v in crossing if v[0] == c))
                    keep.append(CORNERS[c])
            sign = -1
        for (p, q), point in zip(pairs, keep):
            start, end = midpoint(p), midpoint(q)
            left = dot(cross(normal, sub(end, start)), sub(point, start))
            segments.append((p, q) if sign * left > 0 else (q, p))
    return segments


def loops(m):
    following = {}
    for p, q in face_segments(m):
        assert p not in following, (m, p)
        following[p] = q
    order = sorted(following)
    done, result = set(), []
    for first in order:
        if first in done:
            continue
        loop, v = [], first
        while v not in done:
            done.add(v)
            loop.append(v)
            v = following[v]
        assert v == first, m
        result.append(loop)
    return result


def zigzag(loop):
    strip = [loop[0]]
    front, back = 1, len(loop) - 1
    take_front = True
    while front <= back:
        if take_front:
            strip.append(loop[front])
            front += 1
        else:
            strip.append(loop[back])
            back -= 1
        take_front = not take_front
    return strip


def shares_face(p, q):
    return any(set(p) <= set(f) and set(q) <= set(f) for f, _ in FACES)


def in_face_diagonal(loop, strip):
    segments = {frozenset((loop[i], loop[(i + 1) % len(loop)])) for i in range(len(loop))}
    for t in range(len(strip) - 2):
        for p, q in ((strip[t], strip[t + 1]), (strip[t + 1], strip[t + 2]), (strip[t], strip[t + 2])):
            if frozenset((p, q)) not in segments and shares_face(p, q):
                return True
    return False


def strip_of(loop):
    for s in range(len(loop)):
        strip = zigzag(loop[s:] + loop[:s])
        if not in_face_diagonal(loop, strip):
            return strip
    raise AssertionError(loop)


def strips(m):
    if m in ROWS:
        return ROWS[m]
    return [strip_of(loop) for loop in loops(m)]


def edge_offset(a, b):
    pa, pb = CORNERS[a], CORNERS[b]
    diff = [q - p for p, q in zip(pa, pb)]
    if sorted(abs(d) for d in diff) != [0, 0, 1]:
        return (0.0, 0.0, 0.0)
    return tuple(0.5 * d if d else float(p) for p, d in zip(pa, diff))


def render():
    start = [0] * 256
    entries = []
    rows = []
    for m in range(1, 255):
        start[m] = len(entries)
        row = []
        for s, strip in enumerate(strips(m)):
            if s:
                row.append(-1)
            for a, b in strip:
                row.extend([a, b])
        entries.extend(row)
        rows.append((m, row))
    start[255] = len(entries)

    out = []
    out.append("// Written by tools/make_marching_tables.py; run it again rather than edit.")
    out.append("")
    out.append('#include "orbitals/marching_tables.h"')
    out.append("")
    out.append("const int case_start[256] = {")
    for i in range(0, 256, 12):
        out.append("    " + ", ".join(str(v) for v in start[i:i + 12]) + ",")
    out.append("};")
    out.append("")
    out.append("const int case_strips_size = %d;" % len(entries))
    out.append("")
    out.append("const int case_strips[%d] = {" % len(entries))
    for m, row in rows:
        out.append("    " + ", ".join(str(v) for v in row) + ",  // %d" % m)
    out.append("};")
    out.append("")
    out.append("const double edge_offset[8][8][3] = {")
    for a in range(8):
        cells = []
        for b in range(8):
            cells.append("{" + ", ".join("%g" % v for v in edge_offset(a, b)) + "}")
        out.append("    {" + ", ".join(cells) + "},")
    out.append("};")
    return "\n".join(out) + "\n"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    path = args[0] if args else OUTPUT
    text = render()
    if check:
        with open(path) as f:
            if f.read() != text:
                print("%s differs from what the generator writes" % path)
                return 1
        print("%s reproduced" % path)
        return 0
    with open(path, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
