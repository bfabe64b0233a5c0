#!/usr/bin/env python3
"""Before/after gallery of the readability work: one side-by-side picture per item.

Renders each item's moment with two game binaries (before and after a change) on an upright
phone (540 x 960), a tall one (450 x 1050, 9:21) and a landscape window (960 x 540), in English
and in Russian, and assembles per item one montage (before | after, a row per language, the three
shapes side by side), scaled down to stay small, into OUT, with OUT/README.md listing each item,
its picture and what to look at:

    SDL_VIDEODRIVER=offscreen taskset -c 5-14 tools/readability_shots.py \\
        --before ../old/build/towerball --after build/towerball --out docs/readability

Each binary reads its own content (the folder it was built with). Every shot starts from a fresh
save, with a fixed seed, a fixed frame time and ads that always load, so a run repeats exactly;
a moment of play (the burning ball) is found by a first run with the trace on and shot by a
second one that stops a few frames after it. A binary that does not know a screen name is shown
as it starts, and the README says so. Needs ImageMagick (montage, convert) and, for the labels,
the DejaVu fonts.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

SHAPES = [(540, 960), (450, 1050), (960, 540)]
LANGS = ["en", "ru"]
FRAME_TIME = 1.0 / 60.0
TILE_HEIGHT = 300  # pixels of a shot in the montage
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# (name, title, what to look at, shot): a shot is the flags after the common ones, the frames to
# run (or the frames for each binary, {"before": N, "after": M}), and optional steps: "ready-boxes" (a first run fills the slots, the save's timers are then
# run out, the shot starts from that save), "event" (the shot stops `after` frames past the first
# trace event of that kind and fields, looked for within `frames`).
ITEMS = [
    ("sides-menu", "Sides in the menu",
     "the towers and rings the menu shows are the colours the match is played in (next picture)",
     {"args": ["--screen", "main"], "frames": 150}),
    ("sides-match", "Sides in the match",
     "the towers keep the menu's colours; every character stands on a ring of its side's colour, the "
     "player's wide and white-rimmed; no bot wears the player's colour",
     {"args": ["--autoplay"], "frames": 420}),
    ("rings-ball-rim", "Rings and the ball's rim",
     "the ball's rimmed spot in its side's colour, the rings under bots and the player, later in play",
     {"args": ["--autoplay"], "frames": 900}),
    ("box-slots", "Box slots",
     "boxes stand on the floor inside the arena, timers clear of the towers and the character",
     {"args": ["--screen", "boxes"], "frames": 150}),
    ("box-ready", "A box ready to open",
     "a ready box glows, hops and says OPEN! (timers run out in the save before the run)",
     {"args": [], "frames": 150, "ready-boxes": True}),
    ("box-locked", "Locked box, its video offer",
     "in landscape the box now stands between the title and OPEN NOW (it was half under the button)",
     {"args": ["--screen", "box-ads"], "frames": 300}),
    ("box-prize", "Box prize",
     "the prize framed whole under its name (or the coin count) with the burst, above COLLECT",
     {"args": ["--screen", "box-reward", "--seed", "2"], "frames": 800}),
    # The win's moments come at other times in the two binaries: the after one scores the goal
    # first, shows GOAL!, then the title, then the coins.
    ("win-goal", "GOAL! as the win starts",
     "after: GOAL! alone, in a face whose Cyrillic reads as Cyrillic (ГОЛ!); before: the win title "
     "and the coins at once (0.5 s in; the after shot 1.3 s in, at its goal)",
     {"args": ["--screen", "win"], "frames": {"before": 30, "after": 80}}),
    ("win-title", "LEVEL COMPLETE!",
     "the win title on its own once GOAL! has gone, not piled on it (after: 2.3 s in; the before binary, 1.5 s in, is already past its title, which it showed with the coins at once)",
     {"args": ["--screen", "win"], "frames": {"before": 90, "after": 140}}),
    ("win-coins", "The coins and the pill",
     "the coin reward and the coin pill follow the title (2.5 s in; after 3.5 s)",
     {"args": ["--screen", "win"], "frames": {"before": 150, "after": 210}}),
    ("after-level-win", "After a won level: close-up and title",
     "the character framed whole, clear of towers and walls (in landscape beside the title and button); "
     "the title says it was a win; ДАЛЕЕ in Cyrillic",
     {"args": ["--screen", "win"], "frames": {"before": 480, "after": 420}}),
    ("lose", "Lose screen close-up",
     "the character framed whole (in landscape beside the buttons, not under them); the title "
     "ПОРАЖЕНИЕ; the second chance and no thanks apart",
     {"args": ["--screen", "lose"], "frames": 240}),
    ("after-level-lose", "After a lost level: title",
     "the after-level title differs from the won one (after-level-win)",
     {"args": ["--screen", "after-level"], "frames": 200}),
    ("burning-ball", "Burning ball",
     "the ball alight a moment after the first burn of the run (how often it comes is in the balance report)",
     {"args": ["--autoplay"], "frames": 2400, "event": ("superMode", {"on": True}), "after": 40}),
    ("menu-layout", "Menu on 9:21 and landscape",
     "shop, PLAY and missions in one row that stays on screen; in landscape laid out for the width",
     {"args": ["--screen", "main"], "frames": 150, "same-as": "sides-menu"}),
    ("level-strip", "Level strip and pause",
     "the pause button beside the level strip, not over it",
     {"args": ["--screen", "game"], "frames": 150}),
    ("shop-balls", "Shop: balls and the display ball",
     "the display ball beside the character at a ball's size; closed tabs visible; landscape grid "
     "in the right half at full size, clear of the banner",
     {"args": ["--screen", "shop"], "frames": 200}),
    ("shop-characters", "Shop: character icons",
     "icons with whole heads; closed tab icons readable over the back wall",
     {"args": ["--screen", "shop-characters"], "frames": 200}),
    ("shop-areas", "Shop: arenas",
     "the arena on show beside the grid in landscape",
     {"args": ["--screen", "shop-areas"], "frames": 200}),
    ("roulette", "Roulette numbers",
     "the numbers read upright all round the wheel, also while it spins",
     {"args": ["--screen", "roulette-spin"], "frames": 100}),
    ("name-field", "Name window",
     "the name field (its text is selected once it takes the focus, which a shot without a click "
     "cannot show); the window speaks ты in Russian",
     {"args": ["--screen", "name"], "frames": 90}),
    ("tutorial", "Tutorial hint",
     "on a fresh save the first hint card stands clear of the ball and the towers, and closes by "
     "the action it asks for",
     {"args": ["--screen", "game"], "frames": 240, "tutorial": True}),
    ("rating", "Rating prompt",
     "the rating window (after a win only; a prompt due on a loss now waits in the save for the next win)",
     {"args": ["--screen", "rate"], "frames": 90}),
    ("windows-register", "A window in Russian",
     "the coins window's text in the informal register (ты) and Roboto for Russian headings",
     {"args": ["--screen", "coins"], "frames": 90}),
]


def known_screens(binary):
    """The --screen names a binary lists in its help."""
    out = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "--screen " in line and "(" in line:
            inside = line[line.index("(") + 1:line.rindex(")")]
            return {name.strip() for name in inside.split(",")}
    return set()


def run_game(binary, save, shape, lang, args, frames, screenshot=None, trace=None):
    command = [binary, "--save", save, "--ads", "always", "--frame-time", repr(FRAME_TIME),
               "--width", str(shape[0]), "--height", str(shape[1]), "--lang", lang, "--frames", str(frames)]
    if "--seed" not in args:  # items that need another draw give their own
        command += ["--seed", "1"]
    command += args
    if screenshot:
        command += ["--screenshot", screenshot]
    if trace:
        command += ["--trace", "--trace-file", trace]
    env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"),
               SDL_AUDIODRIVER="dummy")
    return subprocess.run(command, env=env, capture_output=True, text=True, timeout=600).returncode


def prepare_save(save, tutorial):
    """A fresh save; past the tutorial unless the shot is of the tutorial."""
    if os.path.exists(save):
        os.remove(save)
    if tutorial:
        return
    db = sqlite3.connect(save)
    db.execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL "
               "CHECK (kind IN (0, 1, 2)), value NOT NULL) WITHOUT ROWID")
    db.execute("INSERT OR REPLACE INTO kv VALUES ('TBTutorialComplete', 0, 1)")
    db.commit()
    db.close()


def run_out_box_timers(save):
    """Every filled slot's box ready now; the next start counts as a first one again, so that the
    daily roulette (never on a first start) stays shut."""
    db = sqlite3.connect(save)
    db.execute("UPDATE kv SET value = 1 WHERE key = 'TBFirstPlay'")
    keys = [row[0] for row in db.execute("SELECT key FROM kv WHERE key LIKE 'TBBox%'")]
    for key in keys:
        if key.endswith("UnlockAt"):
            db.execute("UPDATE kv SET value = '1' WHERE key = ?", (key,))
        elif key.endswith("Timer"):
            db.execute("UPDATE kv SET value = 0.0 WHERE key = ?", (key,))
    db.commit()
    db.close()


def first_event_frame(trace, kind, fields):
    with open(trace) as lines:
        for line in lines:
            try:
                event = json.loads(line)
            except ValueError:
                continue
            if event.get("event") == kind and all(event.get(k) == v for k, v in fields.items()):
                return int(round(event["t"] / FRAME_TIME))
    return None


def shoot(binary, side, screens, item, shape, lang, out_png, scratch):
    """Takes one shot; returns a note when the binary could not show the item as asked."""
    _, _, _, shot = item
    args = list(shot["args"])
    note = None
    if "--screen" in args:
        name = args[args.index("--screen") + 1]
        if name not in screens:
            i = args.index("--screen")
            del args[i:i + 2]
            note = "has no --screen %s: shown as it starts" % name
    save = os.path.join(scratch, "save.db")
    prepare_save(save, shot.get("tutorial", False))
    if shot.get("ready-boxes"):
        if "boxes" not in screens:
            note = "has no --screen boxes"
        else:
            run_game(binary, save, shape, lang, ["--screen", "boxes"], 100)
            run_out_box_timers(save)
    frames = shot["frames"][side] if isinstance(shot["frames"], dict) else shot["frames"]
    if "event" in shot:
        trace = os.path.join(scratch, "trace.jsonl")
        run_game(binary, save, shape, lang, args, frames, trace=trace)
        found = first_event_frame(trace, *shot["event"])
        prepare_save(save, shot.get("tutorial", False))
        if found is None:
            note = "no %s event within %d frames: the last frame is shown" % (shot["event"][0], frames)
        else:
            frames = found + shot.get("after", 0)
    run_game(binary, save, shape, lang, args, frames, screenshot=out_png)
    if not os.path.exists(out_png):
        note = "the run left no screenshot"
    return note


def label_tile(src, dst, text):
    """The shot scaled to the tile height with its label under it."""
    command = ["convert", src, "-resize", "x%d" % TILE_HEIGHT, "+repage", "-background", "white", "-gravity", "south",
               "-splice", "0x22"]
    if os.path.exists(FONT):
        command += ["-font", FONT]
    command += ["-pointsize", "14", "-fill", "#1F2A44", "-annotate", "+0+3", text, "-bordercolor", "white",
                "-border", "4", dst]
    subprocess.run(command, check=True)


def blank_tile(dst, shape, text):
    width = int(shape[0] * TILE_HEIGHT / shape[1])
    command = ["convert", "-size", "%dx%d" % (width, TILE_HEIGHT + 22), "xc:#DDDDDD", "-gravity", "center"]
    if os.path.exists(FONT):
        command += ["-font", FONT]
    command += ["-pointsize", "14", "-annotate", "+0+0", text, "-bordercolor", "white", "-border", "4", dst]
    subprocess.run(command, check=True)


def assemble(item, shots, out_dir, scratch):
    """before | after, one row per language, the three shapes side by side; a title on top."""
    name, title, _, _ = item
    rows = []
    for lang in LANGS:
        halves = []
        for side in ("before", "after"):
            tiles = []
            for shape in SHAPES:
                src = shots[(side, shape, lang)]
                dst = os.path.join(scratch, "%s-%s-%s-%dx%d.png" % (name, side, lang, *shape))
                text = "%s %dx%d" % (lang, *shape)
                if os.path.exists(src):
                    label_tile(src, dst, text)
                else:
                    blank_tile(dst, shape, "no shot")
                tiles.append(dst)
            half = os.path.join(scratch, "%s-%s-%s.png" % (name, side, lang))
            command = ["convert"] + tiles + ["-background", "white", "+append", "+repage", "-gravity", "north",
                                             "-splice", "0x22"]
            if os.path.exists(FONT):
                command += ["-font", FONT]
            command += ["-pointsize", "16", "-fill", "#8E5CF7" if side == "after" else "#5B6B85", "-annotate",
                        "+0+2", side.upper(), half]
            subprocess.run(command, check=True)
            halves.append(half)
        row = os.path.join(scratch, "%s-%s.png" % (name, lang))
        subprocess.run(["convert", halves[0], "-size", "14x1", "xc:#1F2A44", halves[1], "-gravity", "center",
                        "-background", "white", "+append", "+repage", row], check=True)
        rows.append(row)
    final = os.path.join(out_dir, name + ".png")
    command = ["convert"] + rows + ["-background", "white", "-append", "+repage", "-gravity", "north", "-splice",
                                    "0x34"]
    if os.path.exists(FONT):
        command += ["-font", FONT]
    command += ["-pointsize", "20", "-fill", "#1F2A44", "-annotate", "+0+6",
                "%s  -  before | after" % title, "+dither", "-colors", "200", "-strip", "PNG8:" + final]
    subprocess.run(command, check=True)
    return final


def write_readme(out_dir, notes, before, after):
    lines = [
        "# Readability: before and after",
        "",
        "Made by `tools/readability_shots.py` (before: `%s`, after: `%s`). Each picture shows the before "
        "binary on the left and the after binary on the right, English above and Russian below, each at "
        "540 x 960, 450 x 1050 (9:21) and 960 x 540 (landscape), from a fresh save with seed 1 and a test "
        "banner that always loads." % (before, after),
        "",
        "| item | picture | what to look at |",
        "|---|---|---|",
    ]
    for name, title, look, shot in ITEMS:
        extra = ""
        if shot.get("same-as"):
            extra = " (the same shots as %s, looked at for the layout)" % shot["same-as"]
        lines.append("| %s | [%s.png](%s.png) | %s%s |" % (title, name, name, look, extra))
    lines.append("")
    if notes:
        lines.append("## What a binary could not show")
        lines.append("")
        for (name, side), text in sorted(notes.items()):
            lines.append("- %s, %s: %s" % (name, side, text))
        lines.append("")
    lines.append("Not in the gallery: the purchase pop and the wobble of an unaffordable tap need a "
                 "tap in the shop, which a run with no input cannot make (see the shop's tests).")
    lines.append("")
    with open(os.path.join(out_dir, "README.md"), "w") as readme:
        readme.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--before", required=True, help="the game binary before the change")
    parser.add_argument("--after", required=True, help="the game binary after it")
    parser.add_argument("--out", required=True, help="folder for the montages and README.md")
    parser.add_argument("--jobs", type=int, default=4, help="games run at once (default 4)")
    parser.add_argument("--items", help="comma-separated item names (default: all)")
    parser.add_argument("--keep", help="also keep every full-size shot in this folder")
    options = parser.parse_args()
    for tool in ("convert", "montage"):
        if not shutil.which(tool):
            sys.exit("readability_shots: ImageMagick's %s is missing (scripts/install-deps)" % tool)
    binaries = {"before": os.path.abspath(options.before), "after": os.path.abspath(options.after)}
    for side, binary in binaries.items():
        if not os.access(binary, os.X_OK):
            sys.exit("readability_shots: the %s binary %s is not executable" % (side, binary))
    wanted = set(options.items.split(",")) if options.items else None
    items = [item for item in ITEMS if wanted is None or item[0] in wanted]
    os.makedirs(options.out, exist_ok=True)
    screens = {side: known_screens(binary) for side, binary in binaries.items()}
    with tempfile.TemporaryDirectory() as scratch:
        shots = {}
        notes = {}
        jobs = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
            for item in items:
                if item[3].get("same-as"):
                    continue
                for side, binary in binaries.items():
                    for shape in SHAPES:
                        for lang in LANGS:
                            key = (item[0], side, shape, lang)
                            folder = os.path.join(scratch, "%s-%s-%s-%dx%d" % (item[0], side, lang, *shape))
                            os.makedirs(folder)
                            png = os.path.join(folder, "shot.png")
                            shots[key] = png
                            jobs.append((key, pool.submit(shoot, binary, side, screens[side], item, shape, lang, png,
                                                          folder)))
            for key, job in jobs:
                note = job.result()
                if note:
                    notes.setdefault((key[0], key[1]), note)
                print("shot %s %s %s %dx%d" % (key[0], key[1], key[3], *key[2]), flush=True)
        for item in items:
            source = item[3].get("same-as", item[0])
            mine = {(side, shape, lang): shots.get((source, side, shape, lang), "")
                    for side in binaries for shape in SHAPES for lang in LANGS}
            if options.keep:
                os.makedirs(options.keep, exist_ok=True)
                for (side, shape, lang), png in mine.items():
                    if os.path.exists(png):
                        shutil.copy(png, os.path.join(options.keep, "%s-%s-%s-%dx%d.png" % (item[0], side, lang,
                                                                                           *shape)))
            final = assemble(item, mine, options.out, scratch)
            print("%s %d kB" % (final, os.path.getsize(final) // 1024), flush=True)
        write_readme(options.out, notes, options.before, options.after)


if __name__ == "__main__":
    main()
