#!/usr/bin/env python3
"""Draws the game's home-screen icons (192 and 512 pixels square) into the given folder:
two white fists crossed on a red disc over black. Plain PNG, written with zlib alone."""
import math
import struct
import sys
import zlib


def png(path, size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel((x + 0.5) / size, (y + 0.5) / size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def bar(x, y, angle):
    """Distance-based mask of a rounded bar through the centre at the given angle."""
    c, s = math.cos(angle), math.sin(angle)
    u = (x - 0.5) * c + (y - 0.5) * s
    v = -(x - 0.5) * s + (y - 0.5) * c
    return abs(u) < 0.30 and abs(v) < 0.06


def fist(x, y, cx, cy):
    return (x - cx) ** 2 + (y - cy) ** 2 < 0.085 ** 2


def pixel(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.46:
        return (0, 0, 0, 255)
    white = bar(x, y, math.pi / 4) or bar(x, y, -math.pi / 4)
    for cx, cy in ((0.28, 0.28), (0.72, 0.28)):
        white = white or fist(x, y, cx, cy)
    if white:
        return (255, 255, 255, 255)
    shade = int(200 - 120 * r)
    return (shade, 20, 24, 255)


if __name__ == "__main__":
    folder = sys.argv[1]
    for size in (192, 512):
        png(f"{folder}/icon-{size}.png", size, pixel)
