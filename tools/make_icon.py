#!/usr/bin/env python3
"""Writes the program's window icon, app/images/qvx_48x48x32.png: a 48x48
RGBA picture of three bonded atoms. Run from anywhere; it reproduces the
committed file exactly."""
import math
import os
import struct
import zlib

SIZE = 48
ATOMS = [((14, 30), 9, (200, 30, 30)), ((34, 30), 9, (40, 70, 210)), ((24, 13), 8, (90, 90, 90))]
BONDS = [(0, 1), (0, 2), (1, 2)]


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    for (cx, cy), r, (red, green, blue) in ATOMS:
        d = math.hypot(px - cx, py - cy)
        if d <= r:
            shade = 1.0 - 0.45 * d / r
            return (int(red * shade + 55 * (1 - d / r)), int(green * shade + 55 * (1 - d / r)),
                    int(blue * shade + 55 * (1 - d / r)), 255)
    for a, b in BONDS:
        (ax, ay), (bx, by) = ATOMS[a][0], ATOMS[b][0]
        t = max(0.0, min(1.0, ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        if math.hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))) <= 2.2:
            return (160, 160, 160, 255)
    return (0, 0, 0, 0)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main():
    rows = b"".join(b"\x00" + bytes(c for x in range(SIZE) for c in pixel(x, y)) for y in range(SIZE))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "images", "qvx_48x48x32.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
