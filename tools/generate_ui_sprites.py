#!/usr/bin/env python3
"""Draws the UI icons into content/sprites/ as PNGs: coin, gear, pause, play, lock, video, and
the window icons (close cross, speaker, note, phone vibration, sun for shadows, each switch with an
"off" twin crossed by a slash; star, gamepad, shield, person, home, the top bar's plus), plus the
sky background and the roulette's wheel and pointer. The wheel's sectors come from
tools/ui_rewards.py, the list the roulette pays from.

White shapes on transparency (the coin keeps its gold) so an Image colour tints them; drawn at
256 px, twice the largest size they are shown at, and anti-aliased by supersampling.
Standard library and the UI tools beside it only.
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_rewards  # noqa: E402

SIZE = 256
SAMPLES = 3
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")


def write_png(path, pixels, width=SIZE, height=SIZE):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def render(shade, size=SIZE):
    """shade(x, y) -> (r, g, b, a) or None, x and y in 0..1 with y down."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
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


def segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def bar(x, y, a, b, half_width):
    return segment_distance(x, y, a, b) <= half_width


def close(x, y):
    if bar(x, y, (0.26, 0.26), (0.74, 0.74), 0.085) or bar(x, y, (0.74, 0.26), (0.26, 0.74), 0.085):
        return WHITE
    return None


def speaker(x, y):
    if rounded_box(x, y, 0.14, 0.38, 0.3, 0.62, 0.03):
        return WHITE
    if in_triangle(x, y, (0.22, 0.5), (0.52, 0.2), (0.52, 0.8)) and x >= 0.26:
        return WHITE
    r = math.hypot(x - 0.5, y - 0.5)
    angle = abs(math.atan2(y - 0.5, x - 0.5))
    if x > 0.56 and angle < 0.85 and (0.14 <= r <= 0.2 or 0.27 <= r <= 0.33):
        return WHITE
    return None


def note(x, y):
    if circle(x, y, 0.3, 0.74, 0.11) or circle(x, y, 0.68, 0.66, 0.11):
        return WHITE
    if rounded_box(x, y, 0.35, 0.22, 0.41, 0.74, 0.02) or rounded_box(x, y, 0.73, 0.14, 0.79, 0.66, 0.02):
        return WHITE
    # The beam rises from the left stem to the right one.
    if 0.35 <= x <= 0.79:
        top = 0.22 - (x - 0.35) * (0.08 / 0.44)
        if top - 0.01 <= y <= top + 0.11:
            return WHITE
    return None


def vibration(x, y):
    if rounded_box(x, y, 0.34, 0.16, 0.66, 0.84, 0.07) and not rounded_box(x, y, 0.4, 0.24, 0.6, 0.72, 0.02):
        return WHITE
    if circle(x, y, 0.5, 0.78, 0.025):
        return None
    for side in (-1, 1):
        base = 0.5 + side * 0.25
        for i in range(3):
            y0, y1 = 0.3 + i * 0.14, 0.37 + i * 0.14
            if bar(x, y, (base, y0), (base + side * 0.06, (y0 + y1) / 2), 0.025) or \
                    bar(x, y, (base + side * 0.06, (y0 + y1) / 2), (base, y1 + 0.07), 0.025):
                return WHITE
    return None


def sun(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if r <= 0.17:
        return WHITE
    angle = math.atan2(y - 0.5, x - 0.5)
    nearest = round(angle / (math.pi / 4)) * (math.pi / 4)
    start = (0.5 + 0.25 * math.cos(nearest), 0.5 + 0.25 * math.sin(nearest))
    end = (0.5 + 0.37 * math.cos(nearest), 0.5 + 0.37 * math.sin(nearest))
    return WHITE if bar(x, y, start, end, 0.035) else None


def crossed(shade):
    """The "off" twin: the icon with a slash, cut free of it by a transparent gap."""
    def off(x, y):
        d = segment_distance(x, y, (0.16, 0.14), (0.84, 0.86))
        if d <= 0.05:
            return WHITE
        if d <= 0.1:
            return None
        return shade(x, y)
    return off


def star(x, y):
    dx, dy = x - 0.5, y - 0.53
    r = math.hypot(dx, dy)
    angle = math.atan2(dx, -dy)
    # Distance to the star's edge along this direction: five points, inner radius 0.45 of outer.
    sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
    t = abs(sector - 0.5) * 2
    outer, inner = 0.42, 0.19
    edge = inner + (outer - inner) * t ** 2.2
    return WHITE if r <= edge else None


def gamepad(x, y):
    body = rounded_box(x, y, 0.1, 0.32, 0.9, 0.72, 0.18)
    if not body:
        return None
    if rounded_box(x, y, 0.22, 0.47, 0.38, 0.53, 0.01) or rounded_box(x, y, 0.27, 0.42, 0.33, 0.58, 0.01):
        return None
    if circle(x, y, 0.64, 0.46, 0.045) or circle(x, y, 0.74, 0.56, 0.045):
        return None
    return WHITE


def shield(x, y):
    inside = 0.2 <= x <= 0.8 and 0.14 <= y <= 0.88
    if not inside:
        return None
    half = 0.3 if y < 0.5 else 0.3 * max(0.0, 1 - ((y - 0.5) / 0.38) ** 1.6)
    if abs(x - 0.5) > half:
        return None
    if y < 0.2 and abs(x - 0.5) > 0.3 - (0.2 - y) * 2:
        return None
    if bar(x, y, (0.37, 0.5), (0.47, 0.6), 0.035) or bar(x, y, (0.47, 0.6), (0.65, 0.4), 0.035):
        return None
    return WHITE


def person(x, y):
    if circle(x, y, 0.5, 0.33, 0.15):
        return WHITE
    if y >= 0.56 and y <= 0.86 and (x - 0.5) ** 2 / 0.09 + (y - 0.86) ** 2 / 0.09 <= 1:
        return WHITE
    return None


def home(x, y):
    if in_triangle(x, y, (0.5, 0.14), (0.12, 0.5), (0.88, 0.5)):
        return WHITE
    if rounded_box(x, y, 0.22, 0.46, 0.78, 0.86, 0.03) and not rounded_box(x, y, 0.42, 0.6, 0.58, 0.87, 0.02):
        return WHITE
    return None


def cart(x, y):
    """A shopping cart: the handle, the basket and two wheels (y grows downwards)."""
    if bar(x, y, (0.08, 0.22), (0.2, 0.22), 0.045) or bar(x, y, (0.2, 0.22), (0.3, 0.62), 0.045):
        return WHITE
    if in_triangle(x, y, (0.26, 0.3), (0.9, 0.3), (0.8, 0.6)) or in_triangle(x, y, (0.26, 0.3), (0.8, 0.6), (0.33, 0.6)):
        return WHITE
    if bar(x, y, (0.3, 0.68), (0.8, 0.68), 0.04):
        return WHITE
    if circle(x, y, 0.38, 0.82, 0.075) or circle(x, y, 0.74, 0.82, 0.075):
        return WHITE
    return None


def check(x, y):
    if bar(x, y, (0.2, 0.52), (0.42, 0.74), 0.09) or bar(x, y, (0.42, 0.74), (0.82, 0.28), 0.09):
        return WHITE
    return None


def ball_tab(x, y):
    """A ball with a curved seam."""
    if not circle(x, y, 0.5, 0.5, 0.38):
        return None
    seam = abs(math.hypot(x - 0.5, y - 1.05) - 0.6) < 0.035 or abs(math.hypot(x - 0.5, y + 0.05) - 0.6) < 0.035
    return None if seam else WHITE


def arena_tab(x, y):
    """The pitch from above: the outline, the centre line and circle, both goals."""
    inside = rounded_box(x, y, 0.16, 0.08, 0.84, 0.92, 0.06)
    if not inside:
        return None
    edge = not rounded_box(x, y, 0.22, 0.14, 0.78, 0.86, 0.03)
    line = abs(y - 0.5) < 0.025
    ring = abs(math.hypot(x - 0.5, y - 0.5) - 0.12) < 0.025
    goal = rounded_box(x, y, 0.38, 0.14, 0.62, 0.22, 0.0) or rounded_box(x, y, 0.38, 0.78, 0.62, 0.86, 0.0)
    return WHITE if edge or line or ring or goal else None


def plus(x, y):
    return WHITE if bar(x, y, (0.5, 0.2), (0.5, 0.8), 0.1) or bar(x, y, (0.2, 0.5), (0.8, 0.5), 0.1) else None


def pointer(x, y):
    """The roulette's pointer: a gold drop pointing down, with a navy rim."""
    tip, left, right = (0.5, 0.97), (0.1, 0.3), (0.9, 0.3)
    if circle(x, y, 0.5, 0.3, 0.3) or in_triangle(x, y, tip, left, right):
        inner = circle(x, y, 0.5, 0.3, 0.22) or in_triangle(x, y, (0.5, 0.85), (0.2, 0.34), (0.8, 0.34))
        if circle(x, y, 0.5, 0.3, 0.08):
            return NAVY
        return GOLD if inner else NAVY
    return None


WHEEL_SIZE = 512
NAVY = (0x1F, 0x2A, 0x44, 255)
GOLD = (0xFF, 0xC8, 0x3D, 255)


def hex_color(text):
    return (int(text[1:3], 16), int(text[3:5], 16), int(text[5:7], 16), 255)


def wheel(x, y):
    """Sector k spans k * 360 / n .. (k + 1) * 360 / n degrees clockwise from the top, the angles
    under the pointer while the roulette's turn lies in sector k's range."""
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r > 0.5:
        return None
    if r > 0.465:
        # The rim with a light between every two sectors.
        n = len(ui_rewards.SECTORS)
        clockwise = math.degrees(math.atan2(dx, -dy)) % 360.0
        nearest = round(clockwise / (360.0 / n)) * (360.0 / n)
        a = math.radians(nearest)
        lx, ly = 0.5 + 0.4825 * math.sin(a), 0.5 - 0.4825 * math.cos(a)
        return WHITE if circle(x, y, lx, ly, 0.012) else NAVY
    n = len(ui_rewards.SECTORS)
    clockwise = math.degrees(math.atan2(dx, -dy)) % 360.0
    k = int(clockwise / (360.0 / n)) % n
    # A thin white line along every border.
    border = min(clockwise % (360.0 / n), (360.0 / n) - clockwise % (360.0 / n))
    if math.radians(border) * r < 0.006:
        return WHITE
    face = hex_color(ui_rewards.SECTOR_COLORS[k % len(ui_rewards.SECTOR_COLORS)])
    # Lighter towards the hub.
    t = max(0.0, 1.0 - r / 0.465) * 0.25
    return tuple(round(face[i] + (255 - face[i]) * t) for i in range(3)) + (255,)


ICONS = {"Coin": coin, "Gear": gear, "Pause": pause, "Play": play, "PlayOff": crossed(play), "Lock": lock, "Video": video,
         "Close": close, "Speaker": speaker, "SpeakerOff": crossed(speaker), "Note": note,
         "NoteOff": crossed(note), "Vibration": vibration, "VibrationOff": crossed(vibration), "Sun": sun,
         "SunOff": crossed(sun), "Star": star, "Gamepad": gamepad, "Shield": shield, "Person": person,
         "Home": home, "Cart": cart, "Check": check, "TabBall": ball_tab, "TabArena": arena_tab, "Plus": plus,
         "Pointer": pointer}


def lerp_color(a, b, t):
    return [round(a[i] + (b[i] - a[i]) * t) for i in range(3)]


def sky():
    """The shared screen background: the light blue gradient, top to bottom."""
    width, height = 8, 256
    top, bottom = (0x8F, 0xD3, 0xFF), (0xE8, 0xF6, 0xFF)
    rows = []
    for py in range(height):
        c = lerp_color(top, bottom, py / (height - 1))
        rows.append((c + [255]) * width)
    return rows, width, height


def main():
    os.makedirs(OUT, exist_ok=True)
    import mission_sprites  # after ICONS, whose helpers it draws with
    for name, shade in {**ICONS, **mission_sprites.ICONS}.items():
        write_png(os.path.join(OUT, name + ".png"), render(shade))
    write_png(os.path.join(OUT, "Wheel.png"), render(wheel, WHEEL_SIZE), WHEEL_SIZE, WHEEL_SIZE)
    rows, width, height = sky()
    write_png(os.path.join(OUT, "BackgroundSky.png"), rows, width, height)


if __name__ == "__main__":
    main()
