"""The missions' pictures for tools/generate_ui_sprites.py: one per mission family (ball for
goals, tower, catching hand, open gate, stopwatch, clean-sheet badge), the main screen's
checklist, and the chest drawn in its
colours as a body and a lid, so that its animation can lift the lid.
"""
import math

from generate_ui_sprites import WHITE, bar, circle, in_triangle, rounded_box

GOLD = (255, 200, 61, 255)
GOLD_DARK = (224, 154, 27, 255)
WOOD = (176, 98, 48, 255)
WOOD_DARK = (122, 62, 28, 255)


def ball(x, y):
    if not circle(x, y, 0.5, 0.5, 0.4):
        return None
    # A pentagon patch in the middle and the seams towards the rim cut the white disc.
    angle = math.atan2(y - 0.5, x - 0.5)
    r = math.hypot(x - 0.5, y - 0.5)
    sector = (angle + math.pi / 2) % (2 * math.pi / 5) - math.pi / 5
    if r * math.cos(sector) < 0.12:
        return None
    for k in range(5):
        a = -math.pi / 2 + k * 2 * math.pi / 5
        inner = (0.5 + 0.12 * math.cos(a), 0.5 + 0.12 * math.sin(a))
        outer = (0.5 + 0.4 * math.cos(a), 0.5 + 0.4 * math.sin(a))
        if bar(x, y, inner, outer, 0.03):
            return None
    return WHITE


def tower(x, y):
    for i, (x0, x1) in enumerate([(0.28, 0.72), (0.31, 0.69), (0.34, 0.66)]):
        y1 = 0.88 - i * 0.24
        if rounded_box(x, y, x0, y1 - 0.2, x1, y1, 0.04):
            return WHITE
    return None


def hand(x, y):
    """An open glove: the palm and four fingers, the thumb to the side."""
    if rounded_box(x, y, 0.3, 0.46, 0.72, 0.86, 0.12):
        return WHITE
    for i in range(4):
        cx = 0.34 + i * 0.113
        if rounded_box(x, y, cx - 0.045, 0.16 + abs(i - 1.5) * 0.04, cx + 0.045, 0.6, 0.045):
            return WHITE
    if bar(x, y, (0.32, 0.66), (0.16, 0.46), 0.055):
        return WHITE
    return None


def gate(x, y):
    """A goal frame with its net behind: posts, crossbar and a hatch."""
    if bar(x, y, (0.16, 0.84), (0.16, 0.24), 0.05) or bar(x, y, (0.84, 0.84), (0.84, 0.24), 0.05):
        return WHITE
    if bar(x, y, (0.16, 0.24), (0.84, 0.24), 0.05):
        return WHITE
    if 0.24 < x < 0.76 and 0.3 < y < 0.84:
        if (x * 10) % 1.0 < 0.16 or (y * 10) % 1.0 < 0.16:
            return (255, 255, 255, 170)
    return None


def stopwatch(x, y):
    r = math.hypot(x - 0.5, y - 0.56)
    if 0.27 <= r <= 0.35:
        return WHITE
    if rounded_box(x, y, 0.43, 0.08, 0.57, 0.17, 0.03) or bar(x, y, (0.5, 0.16), (0.5, 0.22), 0.035):
        return WHITE
    if bar(x, y, (0.5, 0.56), (0.5, 0.36), 0.04) or bar(x, y, (0.5, 0.56), (0.64, 0.62), 0.04):
        return WHITE
    return None


def badge(x, y):
    """A round badge with a tick: a win without a scratch."""
    if circle(x, y, 0.5, 0.5, 0.4):
        if bar(x, y, (0.32, 0.52), (0.45, 0.65), 0.055) or bar(x, y, (0.45, 0.65), (0.7, 0.37), 0.055):
            return None
        return WHITE
    return None


def checklist(x, y):
    """A clipboard with two ticked lines."""
    if rounded_box(x, y, 0.2, 0.12, 0.8, 0.9, 0.07) and not rounded_box(x, y, 0.27, 0.22, 0.73, 0.83, 0.03):
        return WHITE
    if rounded_box(x, y, 0.38, 0.07, 0.62, 0.18, 0.04):
        return WHITE
    for row in (0.38, 0.64):
        if bar(x, y, (0.33, row), (0.39, row + 0.06), 0.028) or bar(x, y, (0.39, row + 0.06), (0.48, row - 0.05), 0.028):
            return WHITE
        if bar(x, y, (0.54, row), (0.66, row), 0.028):
            return WHITE
    return None


def chest_body(x, y):
    """The lower part of the chest, filling the lower 60 % of the picture."""
    if not rounded_box(x, y, 0.08, 0.4, 0.92, 0.94, 0.06):
        return None
    if abs(x - 0.5) < 0.08 and y < 0.62:
        return GOLD if not (abs(x - 0.5) < 0.03 and 0.46 < y < 0.56) else WOOD_DARK
    if y < 0.47 or y > 0.87 or x < 0.15 or x > 0.85:
        return GOLD_DARK
    return WOOD if (y * 8) % 1.0 > 0.12 else WOOD_DARK


def chest_lid(x, y):
    """The rounded lid, its hinge at the bottom edge of the picture."""
    if not (rounded_box(x, y, 0.06, 0.35, 0.94, 1.0, 0.05) or
            ((x - 0.5) / 0.44) ** 2 + ((y - 0.62) / 0.5) ** 2 <= 1 and y <= 1.0):
        return None
    if abs(x - 0.5) < 0.08 and y > 0.55:
        return GOLD
    if y > 0.88 or x < 0.13 or x > 0.87:
        return GOLD_DARK
    return WOOD


def gift(x, y):
    """A wrapped present: the reward of an item."""
    if rounded_box(x, y, 0.16, 0.42, 0.84, 0.9, 0.04) or rounded_box(x, y, 0.1, 0.3, 0.9, 0.44, 0.04):
        return WHITE if abs(x - 0.5) > 0.06 else None
    if circle(x, y, 0.38, 0.2, 0.1) and not circle(x, y, 0.38, 0.2, 0.05):
        return WHITE
    if circle(x, y, 0.62, 0.2, 0.1) and not circle(x, y, 0.62, 0.2, 0.05):
        return WHITE
    return None


def plate(color):
    def shade(x, y):
        return color if rounded_box(x, y, 0.02, 0.02, 0.98, 0.98, 0.16) else None
    return shade


def disc(color):
    def shade(x, y):
        return color if circle(x, y, 0.5, 0.5, 0.48) else None
    return shade


ICONS = {"MissionBall": ball, "MissionTower": tower, "MissionCatch": hand, "MissionGate": gate,
         "MissionTimer": stopwatch, "MissionClean": badge, "Checklist": checklist,
         "ChestBody": chest_body, "ChestLid": chest_lid, "Gift": gift,
         "RewardPlate": plate((174, 185, 204, 255)), "RewardPlateActive": plate((60, 203, 90, 255)),
         "PointOff": disc((230, 236, 245, 255)), "PointOn": disc((60, 203, 90, 255))}
