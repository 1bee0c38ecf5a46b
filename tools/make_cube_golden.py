#!/usr/bin/python3
"""Writes the golden cube files of the cube writer's test into
tests/data/model/cube, laid out by hand from the cube format: an orbital
cube with nz = 7 (orbital 3) and a density cube with nz = 12, over water's
O (0, 0, 0.1173) and one H (0, 0.7572, -0.4692) angstrom, a 2 x 2 x nz grid
from -2.5 angstrom in steps of 0.5, value(i, j, k) =
(-1)^k (0.125 + i - 0.5 j) 10^(2 - k). Run from the project root.
"""
import os

BOHR = 1.8897261635610907
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "model", "cube")
ATOMS = [(8, 0.0, 0.0, 0.1173), (1, 0.0, 0.7572, -0.4692)]


def cube(nz, density, mo):
    lines = [" comment 1", " comment 2"]
    origin = "".join("%13.5f" % (-2.5 * BOHR) for _ in range(3))
    if density:
        lines.append("%5d%s" % (len(ATOMS), origin))
    else:
        lines.append("%5d%s%5d" % (-len(ATOMS), origin, 1))
    for d, n in enumerate((2, 2, nz)):
        lines.append("%5d" % n + "".join("%13.5f" % (0.5 * BOHR if e == d else 0.0) for e in range(3)))
    for z, x, y, zz in ATOMS:
        lines.append("%5d%13.5f%13.5f%13.5f%13.5f" % (z, z, x * BOHR, y * BOHR, zz * BOHR))
    if not density:
        lines.append("%5d%5d" % (1, mo))
    for i in range(2):
        for j in range(2):
            row = [(-1) ** k * (0.125 + i - 0.5 * j) * 10.0 ** (2 - k) for k in range(nz)]
            for start in range(0, nz, 6):
                lines.append("".join("%13.5e" % v for v in row[start:start + 6]))
    return "\n".join(lines) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "orbital_nz7.cube"), "w", newline="\n") as f:
        f.write(cube(7, False, 3))
    with open(os.path.join(OUT, "density_nz12.cube"), "w", newline="\n") as f:
        f.write(cube(12, True, 3))


if __name__ == "__main__":
    main()
