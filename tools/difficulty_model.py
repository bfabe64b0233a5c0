"""The difficulty model behind the enemy layouts of the authored levels.

Each level after the hand-made opening gets a difficulty d from LEVEL_DIFFICULTY (0 = the end of
the opening, 1 = the last authored level; values above 1 push past that), and every knob of its
three layouts follows from d: how many towers and how many blocks, how deep they stand behind the
bots (cover), how many moving obstacles and how fast, how many bots and how well they play, and
the goal's odds of sliding and of a goalkeeper. The layouts themselves are drawn by a seeded
random generator and redrawn until they pass the layout checks, so the output is deterministic.

LEVEL_DIFFICULTY is what the soak tunes: `tools/balance_report.py` shows the win rate per level,
and a level that is too easy or too hard moves its entry.
"""

import random

# Levels 0 .. FIRST_MODEL_LEVEL-1 are hand-made (the first goals, then one new thing a level).
FIRST_MODEL_LEVEL = 7
LAST_LEVEL = 29

# Per model level (7 .. 29): tuned by the soak against the win-rate curve.
LEVEL_DIFFICULTY = {
    7: 0.28,
    8: 0.27,
    9: 0.28,
    10: 0.32,
    11: 0.29,
    12: 0.32,
    13: 0.30,
    14: 0.26,
    15: 0.37,
    16: 0.34,
    17: 0.39,
    18: 0.43,
    19: 0.45,
    20: 0.43,
    21: 0.44,
    22: 0.45,
    23: 0.46,
    24: 0.46,
    25: 0.47,
    26: 0.49,
    27: 0.45,
    28: 0.47,
    29: 0.47,
}
# Within a level the third layout is a little harder than the first.
SUBLEVEL_STEP = 0.02


def lerp(a, b, t):
    return a + (b - a) * t


class Knobs:
    """What a difficulty means for one layout."""

    def __init__(self, d):
        self.d = d
        self.towers = 3 + int(round(2.0 * min(d, 1.0)))
        self.big_share = lerp(0.2, 0.6, min(d, 1.0))
        self.small_share = lerp(0.35, 0.1, min(d, 1.0))
        # Cover: how deep (towards the goal, behind the bots) the towers stand.
        self.front_z = lerp(2.4, 3.6, min(d, 1.0))
        # A second obstacle and the second goalkeeper come late (with both from d 0.5, many
        # sublevels ran to three minutes without a goal).
        self.obstacles = 2 if d >= 0.6 else 1
        # Seconds per sweep: smaller is faster.
        self.slider_time = round(lerp(2.6, 1.4, min(d, 1.0)), 2)
        self.pillar_time = round(lerp(1.2, 0.6, min(d, 1.0)), 2)
        self.spinner_time = round(lerp(3.0, 1.9, min(d, 1.0)), 2)
        self.bots = 2 if d < 0.3 else 3
        # Bot skill on the scale of the bots' easy (0) and hard (1) settings; past d 0.3 it climbs
        # faster, as the top end is made of better bots rather than more obstacles and goalkeepers.
        self.bot_skill = lerp(0.5, 1.35, d) + 2.0 * max(0.0, d - 0.3)
        self.gate_move = int(round(min(90.0, lerp(35.0, 80.0, d))))
        self.keeper = int(round(min(85.0, lerp(25.0, 70.0, d))))
        # The second goalkeeper patrols wider and nearer the field.
        self.second_keeper = d >= 0.6


def difficulty(level, sublevel):
    return LEVEL_DIFFICULTY[level] + SUBLEVEL_STEP * sublevel


def draw_layout(index, knobs, classes, check, attempts=200):
    """(towers, obstacles) for layout `index`: drawn until `check(towers, obstacles)` finds no
    problem. `classes` gives the tower kinds and obstacle constructors. Obstacles come first, one
    per band of the half (a slider or pillar in front, pillars or a spinner in the middle), then
    the towers in mirrored pairs (and one on the middle line when odd), each tried in a few spots."""
    big, middle, small = classes["BIG"], classes["MIDDLE"], classes["SMALL"]
    slider, pillar, spinner = classes["Slider"], classes["Pillar"], classes["Spinner"]
    rng = random.Random(7919 * (index + 1))
    for _ in range(attempts):
        obstacles = []
        bands = ["front", "middle", "back"][:knobs.obstacles]
        for band in bands:
            roll = rng.random()
            if band == "front":
                if roll < 0.6:
                    left_first = rng.random() < 0.5
                    obstacles.append(slider(round(rng.uniform(1.4, 2.2), 1), -2.6 if left_first else 2.6,
                                            2.6 if left_first else -2.6, knobs.slider_time))
                else:
                    x = round(rng.uniform(1.2, 2.4), 1)
                    obstacles += [pillar(-x, 1.6, knobs.pillar_time), pillar(x, 1.6, knobs.pillar_time)]
            elif band == "middle":
                if roll < 0.5:
                    obstacles.append(spinner(rng.choice([-2.0, -1.2, 1.2, 2.0]), round(rng.uniform(4.4, 5.0), 1),
                                             knobs.spinner_time, invert=rng.random() < 0.5))
                else:
                    x = round(rng.uniform(1.2, 2.2), 1)
                    obstacles += [pillar(-x, 3.6, knobs.pillar_time), pillar(x, 3.6, knobs.pillar_time)]
            else:
                obstacles.append(pillar(0.0, round(rng.uniform(6.2, 6.8), 1), knobs.pillar_time))
        if check([], obstacles):
            continue
        kinds = []
        for _ in range(knobs.towers):
            roll = rng.random()
            kinds.append(big if roll < knobs.big_share else small if roll > 1.0 - knobs.small_share else middle)
        towers = []
        for n in range(len(kinds) // 2):
            for _ in range(30):
                x, z = round(rng.uniform(1.2, 3.2), 1), round(rng.uniform(knobs.front_z, 6.9), 1)
                pair = [(kinds[2 * n], -x, z), (kinds[2 * n + 1], x, z)]
                if not check(towers + pair, obstacles, bots=False):
                    towers += pair
                    break
        if len(kinds) % 2:
            for _ in range(30):
                one = (kinds[-1], 0.0, round(rng.uniform(max(knobs.front_z, 3.8), 6.9), 1))
                if not check(towers + [one], obstacles, bots=False):
                    towers.append(one)
                    break
        if len(towers) == len(kinds) and not check(towers, obstacles):
            return towers, obstacles
    raise ValueError("layout %d: no layout of difficulty %.2f passed the checks in %d draws" % (
        index, knobs.d, attempts))
