"""Textures of the match (floor markings, block faces, obstacle stripes and the floor marks under
the moving obstacles) as small PNGs.

Grey-scale or white patterns: a material's colour tints them, so the live side colours still
recolour every block. The obstacles' floor marks are in their own hazard colours (drawn white). Sized for a phone screen (the floor is 256 x 448 for a 9 x 16 m pitch).
Standard library only; edges are anti-aliased by supersampling.
"""
import math
import os
import struct
import zlib


def write_png(path, width, height, rows):
    """rows: top row first, each a bytes-like of width * 4 RGBA values."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)
    return True


def render(width, height, shade, samples=2):
    """shade(u, v) -> (r, g, b, a) in 0..1, u right, v up (v = 0 is the image's bottom row)."""
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = shade((px + (sx + 0.5) / samples) / width, 1.0 - (py + (sy + 0.5) / samples) / height)
                    for i in range(4):
                        acc[i] += c[i]
            n = samples * samples
            row.extend(max(0, min(255, int(round(a / n * 255)))) for a in acc)
        rows.append(row)
    return rows


def floor_shade(width_m, length_m, goal_box, circle_radius):
    """The pitch seen from above in metres (x across, z along, origin in the middle): mown bands,
    a border, the centre line and circle, a box and a spot in front of each goal."""
    line = 0.09
    line_tone = 0.80
    half_w, half_l = width_m / 2, length_m / 2
    box_w, box_d = goal_box

    def shade(u, v):
        x = (u - 0.5) * width_m
        z = (v - 0.5) * length_m
        band = int(math.floor((z + half_l) / 1.6)) % 2
        tone = 1.0 if band == 0 else 0.955
        # Distance to the nearest marking, in metres.
        d = 1e9
        d = min(d, abs(z))  # centre line
        d = min(d, abs(math.hypot(x, z) - circle_radius))
        d = min(d, math.hypot(x, z) - 0.12 + line / 2)  # centre spot
        inset = 0.25
        d = min(d, max(abs(abs(x) - (half_w - inset)), 0) if abs(z) <= half_l - inset else 1e9)
        d = min(d, abs(abs(z) - (half_l - inset)) if abs(x) <= half_w - inset else 1e9)
        end = half_l - inset
        dz = end - abs(z)
        if dz >= 0:
            if abs(x) <= box_w / 2:
                d = min(d, abs(dz - box_d))
            if dz <= box_d:
                d = min(d, abs(abs(x) - box_w / 2))
            d = min(d, math.hypot(x, dz - box_d - 1.0) - 0.1 + line / 2)  # the spot
        cover = max(0.0, min(1.0, (line / 2 - d) / 0.03 + 0.5))
        t = tone * (1 - cover) + line_tone * cover
        return (t, t, t, 1.0)

    return shade


def block_shade(u, v):
    """A block face: a bevelled rim lit from the top left and a slightly raised panel."""
    rim = 0.11
    e = min(u, v, 1 - u, 1 - v)
    if e < rim:
        # The rim: top and left edges catch the light, bottom and right fall into shade.
        if e == v:
            t = 0.70
        elif e == 1 - u:
            t = 0.80
        elif e == 1 - v:
            t = 1.0
        else:
            t = 0.93
        t *= 0.94 + 0.06 * (e / rim)
    else:
        t = 0.96
        inner = e - rim
        if inner < 0.025:
            t = 0.86  # the groove round the panel
    return (t, t, t, 1.0)


def stripes_shade(u, v):
    """Diagonal warning stripes, light and dark, for sliding bars and spinners."""
    s = (u * 4.0 + v * 1.0) % 1.0
    dark = 0.5 < s < 0.98 or s < 0.02
    edge = min(abs(s - 0.5), abs(s - 0.0), abs(s - 1.0))
    t = 0.28 if dark else 1.0
    if edge < 0.02:
        t = 0.64
    return (t, t, t, 1.0)


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


STEEL = hex_colour("#2A313C")
STEEL_LIGHT = hex_colour("#4A5568")
HAZARD_YELLOW = hex_colour("#FFC93C")
HAZARD_DARK = hex_colour("#1E232B")


def hazard(u, v, periods):
    """Diagonal yellow and dark bands, `periods` pairs across one unit."""
    return HAZARD_YELLOW if ((u + v) * periods) % 1.0 < 0.5 else HAZARD_DARK


def hatch_shade(border):
    """The floor plate a bobbing post rises out of: a steel hatch with a groove round the post's
    square and a hazard-striped rim `border` wide (in texture units)."""

    def shade(u, v):
        e = min(u, v, 1 - u, 1 - v)
        if e < border:
            c = hazard(u, v, 5)
            return (*c, 1.0)
        inner = e - border
        t = STEEL_LIGHT if inner < 0.03 else STEEL
        if abs(inner - 0.09) < 0.015:
            t = HAZARD_DARK
        return (*t, 1.0)

    return shade


def track_shade(stop):
    """The groove a sliding bar runs in, seen from above: steel rails along both edges, a dark
    channel between, and hazard-striped stops `stop` long (in texture units) at both ends."""

    def shade(u, v):
        if u < stop or u > 1 - stop:
            return (*hazard(u * 6.0, v, 1.5), 1.0)
        edge = min(v, 1 - v)
        if edge < 0.22:
            t = STEEL_LIGHT if edge > 0.05 else HAZARD_DARK
        else:
            t = STEEL
        return (*t, 1.0)

    return shade


def spin_ring_shade(clockwise, inner, outer, arrows=6):
    """The disc a spinner's arm sweeps, seen from above: a see-through band between `inner` and
    `outer` (fractions of the half size) carrying chevrons that point the way it turns."""

    def shade(u, v):
        x, z = u * 2 - 1, v * 2 - 1
        if not clockwise:
            x = -x
        r = math.hypot(x, z)
        if r < inner or r > outer:
            return (0.0, 0.0, 0.0, 0.0)
        t = (r - inner) / (outer - inner) * 2 - 1  # -1..1 across the band
        s = (math.atan2(z, x) / (2 * math.pi) * arrows) % 1.0
        # A chevron's tip leads towards a smaller angle, that is clockwise seen from above.
        chevron = (s - 0.3 * abs(t)) % 1.0 < 0.26
        if chevron:
            return (*HAZARD_YELLOW, 0.95)
        return (*HAZARD_DARK, 0.42)

    return shade


def shutter_shade(slats):
    """The wall either side of a goal's opening: upright slats, each lit on its left edge with a
    groove on its right. The slats squeeze and stretch with the wall as a sliding opening moves."""

    def shade(u, v):
        s = (u * slats) % 1.0
        if s > 0.86:
            t = 0.42
        elif s < 0.14:
            t = 1.0
        else:
            t = 0.8
        if v > 0.94 or v < 0.04:
            t = 0.7  # the rails along the top and the floor
        return (t, t, t, 1.0)

    return shade


def net_shade(cells_u, cells_v, cord=0.16):
    """A goal net: white cords `cord` (of a cell) thick round square cells, open between."""

    def shade(u, v):
        cu, cv = (u * cells_u) % 1.0, (v * cells_v) % 1.0
        d = min(cu, 1 - cu, cv, 1 - cv)
        a = 0.95 if d < cord / 2 else 0.0
        return (1.0, 1.0, 1.0, a)

    return shade


def goal_glow_shade(u, v):
    """The floor light in front of an open goal: strongest at the goal line (v = 1), fading into
    the field and towards the posts."""
    across = max(0.0, 1.0 - abs(u * 2 - 1) ** 4)
    return (1.0, 1.0, 1.0, 0.95 * (v ** 1.4) * across)


# Goal net panels (metres) and the cell size the net is drawn with.
NET_CELL = 0.16


def write_goal(folder, panels):
    """panels: name -> (width, height) in metres; one net atlas with square cells in every panel."""
    changed = 0
    _, (cells_u, cells_v) = atlas_rects(panels)
    px = 8
    changed += write_png(os.path.join(folder, "GoalNet.png"), cells_u * px, cells_v * px,
                         render(cells_u * px, cells_v * px, net_atlas_shade(panels), samples=2))
    # The net closing the sliding goal's opening has its own (its mesh has no atlas rects).
    w, h = panels["back"]
    back_u, back_v = max(1, round(w / NET_CELL)), max(1, round(h / NET_CELL))
    changed += write_png(os.path.join(folder, "GoalNetBack.png"), back_u * px, back_v * px,
                         render(back_u * px, back_v * px, net_shade(back_u, back_v), samples=2))
    changed += write_png(os.path.join(folder, "GoalShutter.png"), 128, 32, render(128, 32, shutter_shade(24), samples=2))
    changed += write_png(os.path.join(folder, "GoalGlow.png"), 32, 32, render(32, 32, goal_glow_shade, samples=2))
    return changed


# The obstacles' atlas: (name, u0, u1) bands across it. Solid bands are sampled in their middle.
OBSTACLE_ATLAS = [("stripes", 0.0, 0.5), ("dark", 0.5, 0.75), ("red", 0.75, 1.0)]
OBSTACLE_COLOURS = {"yellow": hex_colour("#FFC93C"), "dark": hex_colour("#2E3642"), "red": hex_colour("#E8443A")}


def obstacle_atlas_shade(u, v):
    """Warning stripes (the yellow tinted as the stripes texture is), dark steel and red, side by
    side, so an obstacle's pieces share one material and draw in one call."""
    for name, u0, u1 in OBSTACLE_ATLAS:
        if u0 <= u < u1 or (u1 == 1.0 and u == 1.0):
            if name == "stripes":
                t = stripes_shade((u - u0) / (u1 - u0), v)[0]
                return (*(c * t for c in OBSTACLE_COLOURS["yellow"]), 1.0)
            return (*OBSTACLE_COLOURS[name], 1.0)
    return (1.0, 1.0, 1.0, 1.0)


def atlas_rects(panels):
    """Where each goal net panel lies in the net atlas: (u0, v0, u1, v1) by name, and the atlas
    size in cells. Panels sit side by side along the bottom, in order."""
    cells = {name: (max(1, round(w / NET_CELL)), max(1, round(h / NET_CELL))) for name, (w, h) in panels.items()}
    width = sum(c[0] for c in cells.values())
    height = max(c[1] for c in cells.values())
    rects, x = {}, 0
    for name, (cu, cv) in cells.items():
        rects[name] = (x / width, 0.0, (x + cu) / width, cv / height)
        x += cu
    return rects, (width, height)


def net_atlas_shade(panels):
    rects, (width, height) = atlas_rects(panels)
    cord = net_shade(width, height)

    def shade(u, v):
        for u0, v0, u1, v1 in rects.values():
            if u0 <= u <= u1 and v0 <= v <= v1:
                return cord(u, v)
        return (1.0, 1.0, 1.0, 0.0)

    return shade


def write_all(resources_root, floor_size, goal_box, circle_radius, net_panels):
    folder = os.path.join(resources_root, "Textures")
    os.makedirs(folder, exist_ok=True)
    changed = 0
    w, h = 256, 448
    changed += write_png(os.path.join(folder, "Floor.png"), w, h,
                         render(w, h, floor_shade(floor_size[0], floor_size[1], goal_box, circle_radius)))
    changed += write_png(os.path.join(folder, "Block.png"), 64, 64, render(64, 64, block_shade, samples=3))
    changed += write_png(os.path.join(folder, "ObstacleAtlas.png"), 128, 64,
                         render(128, 64, obstacle_atlas_shade, samples=3))
    changed += write_png(os.path.join(folder, "Hatch.png"), 64, 64, render(64, 64, hatch_shade(0.12), samples=3))
    changed += write_png(os.path.join(folder, "Track.png"), 256, 16, render(256, 16, track_shade(0.03), samples=3))
    changed += write_goal(folder, net_panels)
    for name, clockwise in (("SpinRing", True), ("SpinRingReverse", False)):
        changed += write_png(os.path.join(folder, name + ".png"), 128, 128,
                             render(128, 128, spin_ring_shade(clockwise, 0.8, 0.98), samples=2))
    return changed
