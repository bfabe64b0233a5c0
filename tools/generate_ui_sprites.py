#!/usr/bin/env python3
"""Draws the UI icons (coin, gear, pause, play, lock, video) into content/sprites/ as PNGs.

White shapes on transparency (the coin keeps its gold) so an Image colour tints them; edges are
anti-aliased by 4x4 supersampling. Standard library only.
"""
import math
import os
import struct
import zlib

SIZE = 128
SAMPLES = 4
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def render(shade):
    """shade(x, y) -> (r, g, b, a) or None, x and y in 0..1 with y down."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade((px + (sx + 0.5) / SAMPLES) / SIZE, (py + (sy + 0.5) / SAMPLES) / SIZE)
                    if c:
                        a = c[3] / 255.0
                        for i in range(3):
                            acc[i] += c[i] * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                row += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return rows


WHITE = (255, 255, 255, 255)


def circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rounded_box(x, y, x0, y0, x1, y1, r):
    qx = max(x0 + r - x, 0, x - (x1 - r))
    qy = max(y0 + r - y, 0, y - (y1 - r))
    return x0 <= x <= x1 and y0 <= y <= y1 and qx * qx + qy * qy <= r * r


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def coin(x, y):
    if not circle(x, y, 0.5, 0.5, 0.46):
        return None
    if not circle(x, y, 0.5, 0.5, 0.38):
        return (214, 140, 20, 255)  # rim
    # A raised star-less face: a vertical bar that reads as a stamped mark.
    if rounded_box(x, y, 0.43, 0.27, 0.57, 0.73, 0.06):
        return (255, 236, 140, 255)
    shine = 40 if (x - 0.5) + (y - 0.5) < -0.15 else 0
    return (250, 190 + shine // 2, 40 + shine, 255)


def gear(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r < 0.14:
        return None
    angle = math.atan2(dy, dx)
    teeth = 8
    tooth = (math.cos(angle * teeth) + 1) / 2
    outer = 0.34 + 0.11 * (1 if tooth > 0.45 else 0)
    return WHITE if r <= outer else None


def pause(x, y):
    if rounded_box(x, y, 0.24, 0.18, 0.42, 0.82, 0.05) or rounded_box(x, y, 0.58, 0.18, 0.76, 0.82, 0.05):
        return WHITE
    return None


def play(x, y):
    return WHITE if in_triangle(x, y, (0.3, 0.16), (0.3, 0.84), (0.84, 0.5)) else None


def lock(x, y):
    if rounded_box(x, y, 0.2, 0.44, 0.8, 0.88, 0.08):
        if circle(x, y, 0.5, 0.6, 0.06) or rounded_box(x, y, 0.47, 0.6, 0.53, 0.76, 0.02):
            return None  # keyhole
        return WHITE
    r = math.hypot(x - 0.5, y - 0.44)
    if y <= 0.44 and 0.17 <= r <= 0.26:
        return WHITE
    return None


def video(x, y):
    if rounded_box(x, y, 0.1, 0.28, 0.66, 0.72, 0.08):
        return WHITE
    if in_triangle(x, y, (0.7, 0.5), (0.92, 0.3), (0.92, 0.7)):
        return WHITE
    return None


ICONS = {"Coin": coin, "Gear": gear, "Pause": pause, "Play": play, "Lock": lock, "Video": video}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shade in ICONS.items():
        write_png(os.path.join(OUT, name + ".png"), render(shade))


if __name__ == "__main__":
    main()
