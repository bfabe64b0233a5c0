#!/usr/bin/env python3
"""Soaks the autopilot over many seeds at each skill and writes one Markdown balance report.

Run from the repository root after a build:

    python3 tools/balance_report.py --seeds 120 --levels 30 --output docs/BALANCE.md

Each run is `towerball --headless --autoplay SKILL --seed N --levels PLAYS --trace` on a fresh save
in a temporary folder; --jobs runs go at once (the default keeps to six). The report reads the
per-sublevel lines the autoplay prints and the trace's events (money with its source, purchases,
box drops and openings, mission claims, chests, ads, the burning ball's superMode) and shows, for
levels 0 .. LEVELS-1: win rate and mean sublevel time per level and skill, coins per level by
source, the first purchase / free box / chest levels, items owned, the box figures, ads per
level and the gaps between interstitials, the burning-ball rate, and stuck counts. The checks at
the top compare the figures with the targets the content is tuned to (TARGETS below).
"""

import argparse
import collections
import concurrent.futures
import json
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SKILLS = ("easy", "normal", "hard")
LINE = re.compile(r"^level (\d+) sublevel (\d+) result (\S+) seconds ([\d.]+) catches (\d+) throws (\d+)"
                  r"(?: coins (\d+) items balls (\d+)/(\d+) characters (\d+)/(\d+) arenas (\d+)/(\d+))?")

# What the content is tuned to (sublevel win rates in per cent, times in seconds).
TARGETS = {
    "normal_level0": 95.0,
    "normal_levels1_4": 90.0,
    "normal_late": (55.0, 65.0),  # levels 25-29
    "normal_neighbour_points": 8.0,
    "mean_seconds": (20.0, 60.0),
    "hard_early": 90.0,  # levels 0-9
    "hard_late": 80.0,  # levels 25-29
    "easy_early": 50.0,  # levels 0-9
    "first_free_box_minutes": 20.0,
    "box_share": 10.0,
    "level_share": 25.0,
    "catalogue_level": 60,
    "interstitial_gap": 120.0,
    "interstitials_per_level": 0.5,
    "first_interstitial_level": 3,
}


def run_one(binary, content, skill, seed, plays, folder, replays):
    trace = os.path.join(folder, "%s-%d.trace" % (skill, seed))
    save = os.path.join(folder, "%s-%d.db" % (skill, seed))
    command = [binary, "--headless", "--autoplay", skill, "--seed", str(seed), "--levels", str(plays),
               "--save", save, "--content", content, "--trace", "--trace-file", trace]
    # The game records every --levels run and keeps the replay of one that went wrong in its
    # temporary folder: one folder a skill, so the same seed at two skills keeps both.
    kept_in = os.path.join(replays, skill)
    os.makedirs(kept_in, exist_ok=True)
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          check=False, env=dict(os.environ, TMPDIR=kept_in))
    with open(trace, encoding="utf-8") as f:
        events = [json.loads(line) for line in f if line.startswith("{")]
    os.remove(trace)
    run = parse_run(skill, seed, done.returncode, done.stdout, events)
    run["replay"] = next((line[len("summary replay "):] for line in done.stdout.splitlines()
                          if line.startswith("summary replay ")), None)
    return run


def parse_run(skill, seed, status, output, events):
    """One run's figures: sublevel lines, and the trace's events placed on the level then played."""
    run = {"skill": skill, "seed": seed, "status": status, "sublevels": [], "stuck_ui": 0, "items": {},
           "coins": collections.defaultdict(lambda: collections.Counter()), "purchases": [],
           "boxes": collections.Counter(), "first": {}, "interstitials": [], "rewarded": collections.Counter(),
           "super_modes": 0, "income_by_level": collections.Counter(), "first_free_box_seconds": None}
    for line in output.splitlines():
        m = LINE.match(line)
        if m:
            level = int(m.group(1))
            run["sublevels"].append((level, m.group(3), float(m.group(4)), int(m.group(5)), int(m.group(2)),
                                     int(m.group(6))))
            if m.group(7) is not None:
                run["items"][level] = (int(m.group(8)), int(m.group(10)), int(m.group(12)))
        elif "result stuck-ui" in line:
            run["stuck_ui"] += 1
    level = 0
    for e in events:
        kind = e.get("event")
        if kind in ("levelStart", "menu"):
            # The menu shows the level counter: what happens there belongs to the level to come.
            level = int(e.get("level", level))
        elif kind == "money":
            change = int(e.get("change", 0))
            source = e.get("source", "unknown")
            if change > 0:
                # A box's coins are split by how it was opened, from its boxOpened event.
                if source != "box":
                    run["coins"][level][source] += change
                run["income_by_level"][level] += change
        elif kind == "purchase":
            run["purchases"].append((level, e.get("currency"), int(e.get("price", 0))))
            run["first"].setdefault("purchase", level)
        elif kind == "boxDropped":
            run["boxes"]["dropped"] += 1
        elif kind == "boxNotDropped":
            run["boxes"]["refused"] += 1
        elif kind == "boxOpened":
            how = e.get("how", "?")
            run["boxes"]["opened " + how] += 1
            if e.get("prize") == "coins":
                run["coins"][level]["box " + how] += int(e.get("coins", 0))
            if how == "free":
                run["first"].setdefault("free box", level)
                if run["first_free_box_seconds"] is None:
                    run["first_free_box_seconds"] = float(e.get("t", 0.0))
        elif kind == "chestOpened":
            run["first"].setdefault("chest", level)
        elif kind == "superMode" and e.get("on"):
            run["super_modes"] += 1
        elif kind == "ad" and e.get("what") == "show":
            if e.get("format") == "interstitial":
                run["interstitials"].append((level, float(e.get("t", 0.0))))
            elif e.get("format") == "rewarded":
                run["rewarded"][level] += 1
    return run


def percentile(values, share):
    if not values:
        return None
    ordered = sorted(values)
    index = min(len(ordered) - 1, max(0, int(math.ceil(share * len(ordered))) - 1))
    return ordered[index]


def fmt(value, digits=1):
    if value is None:
        return "-"
    if isinstance(value, float) and (math.isinf(value) or math.isnan(value)):
        return "never"
    return ("%." + str(digits) + "f") % value if isinstance(value, float) else str(value)


def coin_catalogue(content):
    """Sum of the coin prices of the shop's items (the first of each tab is owned from the start)."""
    total = 0
    count = 0
    for tab in ("Balls", "Characters", "Areas"):
        folder = os.path.join(content, "resources", "Shop", tab)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text = "\n".join(line for line in f if not line.lstrip().startswith("//"))
            fields = json.loads(text).get("fields", {})
            kind = str(fields.get("typeCost", fields.get("costType", ""))).lower()
            price = int(fields.get("cost", fields.get("price", 0)) or 0)
            if price > 0 and "video" not in kind and "ads" not in kind:
                total += price
                count += 1
    return total, count


class Skill:
    """Figures of one skill over all its runs, for levels below `levels`."""

    def __init__(self, name, runs, levels):
        self.name = name
        self.runs = runs
        self.levels = levels
        self.per_level = {}
        for level in range(levels):
            rows = [s for r in runs for s in r["sublevels"] if s[0] == level]
            wins = sum(1 for s in rows if s[1] == "win")
            self.per_level[level] = {
                "sublevels": len(rows),
                "win": 100.0 * wins / len(rows) if rows else None,
                "seconds": statistics.mean(s[2] for s in rows) if rows else None,
                # Every won sublevel ends with one goal; the throws of lost ones count too.
                "throws_per_goal": sum(s[5] for s in rows) / wins if wins else None,
                "runs": sum(1 for r in runs if any(s[0] == level for s in r["sublevels"])),
            }
        self.stuck = sum(1 for r in runs for s in r["sublevels"] if s[1] == "stuck")
        self.stuck_ui = sum(r["stuck_ui"] for r in runs)
        self.sublevel_count = sum(len(r["sublevels"]) for r in runs)

    def win(self, first, last):
        rows = [s for r in self.runs for s in r["sublevels"] if first <= s[0] <= last]
        return 100.0 * sum(1 for s in rows if s[1] == "win") / len(rows) if rows else None


def level_reached(run, level):
    return any(s[0] >= level for s in run["sublevels"])


def first_levels(runs, key):
    return [r["first"].get(key, float("inf")) for r in runs]


def report(skills, levels, seeds, plays, catalogue, out):
    w = out.append
    normal = skills.get("normal")
    w("# Balance report")
    w("")
    w("Written by `tools/balance_report.py`. Runs: " + ", ".join(
        "%s %d seeds" % (name, len(s.runs)) for name, s in skills.items()) +
      "; each run plays %d levels (won or lost) on a fresh save; the tables cover levels 0-%d." % (
          plays, levels - 1))
    w("Coin sources, purchases and boxes come from the trace; a `money` event without a source is "
      "counted as `unknown`. Times are the game clock in seconds.")
    w("")
    checks = []

    def check(name, ok, figure):
        checks.append("| %s | %s | %s |" % (name, figure, "met" if ok else "**not met**"))

    if normal:
        l0 = normal.per_level[0]["win"]
        check("normal: level 0 sublevel win >= %.0f %%" % TARGETS["normal_level0"],
              l0 is not None and l0 >= TARGETS["normal_level0"], fmt(l0))
        early = [normal.per_level[i]["win"] for i in range(1, min(5, levels))]
        check("normal: levels 1-4 each >= %.0f %%" % TARGETS["normal_levels1_4"],
              all(v is not None and v >= TARGETS["normal_levels1_4"] for v in early),
              "min " + fmt(min((v for v in early if v is not None), default=None)))
        if levels >= 30:
            late = normal.win(25, 29)
            lo, hi = TARGETS["normal_late"]
            check("normal: levels 25-29 %.0f-%.0f %%" % (lo, hi), late is not None and lo <= late <= hi, fmt(late))
        worst = 0.0
        for i in range(1, levels - 1):
            a, b, c = (normal.per_level[j]["win"] for j in (i - 1, i, i + 1))
            if None not in (a, b, c):
                worst = max(worst, abs(b - (a + c) / 2))
        check("normal: no level more than %.0f points from its neighbours' mean" %
              TARGETS["normal_neighbour_points"], worst <= TARGETS["normal_neighbour_points"],
              "worst %.1f" % worst)
        lo, hi = TARGETS["mean_seconds"]
        means = [normal.per_level[i]["seconds"] for i in range(levels) if normal.per_level[i]["seconds"]]
        check("normal: mean sublevel %.0f-%.0f s at every level" % (lo, hi),
              bool(means) and lo <= min(means) and max(means) <= hi,
              "%s-%s" % (fmt(min(means, default=None)), fmt(max(means, default=None))))
    if "hard" in skills:
        hard = skills["hard"]
        early = hard.win(0, 9)
        check("hard: levels 0-9 >= %.0f %%" % TARGETS["hard_early"], early is not None and
              early >= TARGETS["hard_early"], fmt(early))
        if levels >= 30:
            late = hard.win(25, 29)
            check("hard: levels 25-29 <= %.0f %%" % TARGETS["hard_late"], late is not None and
                  late <= TARGETS["hard_late"], fmt(late))
    if "easy" in skills:
        easy = skills["easy"]
        early = [easy.per_level[i]["win"] for i in range(min(10, levels))]
        check("easy: every level 0-9 >= %.0f %%" % TARGETS["easy_early"],
              all(v is not None and v >= TARGETS["easy_early"] for v in early),
              "min " + fmt(min((v for v in early if v is not None), default=None)))
    if normal:
        runs = normal.runs
        within = [r for r in runs if r["first_free_box_seconds"] is not None and
                  r["first_free_box_seconds"] <= TARGETS["first_free_box_minutes"] * 60]
        share = 100.0 * len(within) / len(runs)
        check("normal: first free box within %.0f min for most runs" % TARGETS["first_free_box_minutes"],
              share > 50.0, "%.0f %% of runs" % share)
        income = income_shares(runs, levels)
        total = sum(income.values()) or 1
        box = 100.0 * (income["box free"] + income["box video"]) / total
        level_share = 100.0 * income["level"] / total
        check("normal: boxes >= %.0f %% of coins, levels 0-%d" % (TARGETS["box_share"], levels - 1),
              box >= TARGETS["box_share"], "%.1f %%" % box)
        check("normal: level win >= %.0f %% of coins, levels 0-%d" % (TARGETS["level_share"], levels - 1),
              level_share >= TARGETS["level_share"], "%.1f %%" % level_share)
        exhausted = catalogue_levels(runs, catalogue[0])
        median = percentile(exhausted, 0.5)
        check("normal: coin catalogue (%d coins) not affordable before level %d, median run" % (
            catalogue[0], TARGETS["catalogue_level"]), median is not None and median >= TARGETS["catalogue_level"],
            "median level " + fmt(median))
        gaps, per_level, early_ads = interstitial_pace(runs, levels)
        check("normal: interstitials at most one per two levels", per_level <= TARGETS["interstitials_per_level"],
              "%.2f per level" % per_level)
        check("normal: never two interstitials within %.0f s" % TARGETS["interstitial_gap"],
              not gaps or min(gaps) >= TARGETS["interstitial_gap"], "shortest gap " + fmt(min(gaps, default=None)))
        check("normal: no interstitial before level %d" % TARGETS["first_interstitial_level"], early_ads == 0,
              "%d early" % early_ads)
    stuck = sum(s.stuck + s.stuck_ui for s in skills.values())
    check("0 stuck sublevels", stuck == 0, "%d in %d sublevels" % (stuck, sum(s.sublevel_count for s in
                                                                           skills.values())))
    w("## Targets")
    w("")
    w("| target | figure | |")
    w("|---|---|---|")
    out.extend(checks)
    w("")

    w("## Sublevel win rate and mean sublevel time per level")
    w("")
    names = list(skills)
    w("Shots per goal: the player's throws in a level's sublevels, won or lost, per goal scored.")
    w("")
    w("| level | " + " | ".join("%s win %% | %s s | %s shots per goal" % (n, n, n) for n in names) + " |")
    w("|---|" + "---|---|---|" * len(names))
    for level in range(levels):
        cells = []
        for n in names:
            row = skills[n].per_level[level]
            cells += [fmt(row["win"]), fmt(row["seconds"]), fmt(row["throws_per_goal"])]
        w("| %d | %s |" % (level, " | ".join(cells)))
    w("")
    w("| skill | sublevels | stuck | stuck screens | runs that reached level %d |" % (levels - 1))
    w("|---|---|---|---|---|")
    for n in names:
        s = skills[n]
        w("| %s | %d | %d | %d | %d of %d |" % (n, s.sublevel_count, s.stuck, s.stuck_ui,
                                               sum(1 for r in s.runs if level_reached(r, levels - 1)), len(s.runs)))
    w("")
    # Where the stuck sublevels were: past the authored levels the layout is drawn at random, so
    # the level alone does not name it; the replays kept for them do.
    stuck_at = collections.Counter((n, sub[0], sub[4]) for n in names for r in skills[n].runs
                                   for sub in r["sublevels"] if sub[1] == "stuck")
    if stuck_at:
        w("Stuck sublevels (skill, level-sublevel, count): " + ", ".join(
            "%s %d-%d %d" % (n, level, sublevel, count) for (n, level, sublevel), count in sorted(stuck_at.items())) + ".")
        w("")

    for n in names:
        economy(skills[n], levels, catalogue, w)
    return out


def income_shares(runs, levels):
    total = collections.Counter()
    for r in runs:
        for level, sources in r["coins"].items():
            if level < levels:
                total.update(sources)
    return total


def catalogue_levels(runs, price):
    """The level at which a run's coin income first covers the whole coin catalogue."""
    result = []
    for r in runs:
        earned = 0
        found = float("inf")
        for level in sorted(r["income_by_level"]):
            earned += r["income_by_level"][level]
            if earned >= price:
                found = level
                break
        result.append(found)
    return result


def interstitial_pace(runs, levels):
    gaps = []
    shown = 0
    played = 0
    early = 0
    for r in runs:
        times = [t for level, t in r["interstitials"] if level < levels]
        gaps += [b - a for a, b in zip(times, times[1:])]
        shown += len(times)
        early += sum(1 for level, _ in r["interstitials"] if level < TARGETS["first_interstitial_level"])
        played += len({s[0] for s in r["sublevels"] if s[0] < levels})
    return gaps, shown / played if played else 0.0, early


def economy(skill, levels, catalogue, w):
    runs = skill.runs
    w("## Economy and pace: %s" % skill.name)
    w("")
    columns = ["level", "box free", "box video", "mission", "chest", "roulette", "video", "other", "unknown"]
    labels = ["level win"] + columns[1:]
    w("Coins per run and level by source (mean over the runs that played the level):")
    w("")
    w("| level | " + " | ".join(labels) + " | total |")
    w("|---|" + "---|" * (len(columns) + 1))
    totals = collections.Counter()
    for level in range(levels):
        played = skill.per_level[level]["runs"] or 1
        sums = collections.Counter()
        for r in runs:
            sums.update(r["coins"].get(level, {}))
        totals.update(sums)
        w("| %d | %s | %.0f |" % (level, " | ".join("%.0f" % (sums[c] / played) for c in columns),
                                  sum(sums.values()) / played))
    grand = sum(totals.values()) or 1
    w("| share | %s | 100 %% |" % " | ".join("%.1f %%" % (100.0 * totals[c] / grand) for c in columns))
    w("")
    w("| first ... (level) | p10 | median | p90 | runs without |")
    w("|---|---|---|---|---|")
    for key in ("purchase", "free box", "chest"):
        values = first_levels(runs, key)
        w("| %s | %s | %s | %s | %d |" % (key, fmt(percentile(values, 0.1)), fmt(percentile(values, 0.5)),
                                         fmt(percentile(values, 0.9)), sum(1 for v in values if math.isinf(v))))
    seconds = [r["first_free_box_seconds"] / 60 if r["first_free_box_seconds"] is not None else float("inf")
               for r in runs]
    w("| free box (minutes of play) | %s | %s | %s | %d |" % (
        fmt(percentile(seconds, 0.1)), fmt(percentile(seconds, 0.5)), fmt(percentile(seconds, 0.9)),
        sum(1 for v in seconds if math.isinf(v))))
    exhausted = catalogue_levels(runs, catalogue[0])
    by_sixty = [sum(v for lv, v in r["income_by_level"].items() if lv < TARGETS["catalogue_level"])
                for r in runs if level_reached(r, TARGETS["catalogue_level"])]
    w("| coins earned in levels 0-%d (runs that got past them: %d) | %s | %s | %s | - |" % (
        TARGETS["catalogue_level"] - 1, len(by_sixty), fmt(percentile(by_sixty, 0.1)),
        fmt(percentile(by_sixty, 0.5)), fmt(percentile(by_sixty, 0.9))))
    w("| coin catalogue affordable (%d items, %d coins) | %s | %s | %s | %d |" % (
        catalogue[1], catalogue[0], fmt(percentile(exhausted, 0.1)), fmt(percentile(exhausted, 0.5)),
        fmt(percentile(exhausted, 0.9)), sum(1 for v in exhausted if math.isinf(v))))
    w("")
    w("Items owned at the end of a level (median run; balls / characters / arenas), boxes and ads:")
    w("")
    w("| level | items | interstitials per run | rewarded videos per run |")
    w("|---|---|---|---|")
    for level in range(0, levels, 1):
        owned = [r["items"][level] for r in runs if level in r["items"]]
        played = skill.per_level[level]["runs"] or 1
        shown = sum(1 for r in runs for lv, _ in r["interstitials"] if lv == level)
        videos = sum(r["rewarded"][level] for r in runs)
        items = "/".join(str(statistics.median_low([o[i] for o in owned])) for i in range(3)) if owned else "-"
        w("| %d | %s | %.2f | %.2f |" % (level, items, shown / played, videos / played))
    w("")
    boxes = collections.Counter()
    for r in runs:
        boxes.update(r["boxes"])
    w("Boxes over all runs and levels: dropped %d, refused (slots full) %d, opened free %d, opened for a "
      "video %d." % (boxes["dropped"], boxes["refused"], boxes["opened free"], boxes["opened video"]))
    gaps, per_level, early = interstitial_pace(runs, levels)
    w("Interstitials: %.2f per level played (levels 0-%d), shortest gap %s s, median gap %s s, %d before "
      "level %d." % (per_level, levels - 1, fmt(min(gaps, default=None)), fmt(percentile(gaps, 0.5)), early,
                     TARGETS["first_interstitial_level"]))
    catches = sum(s[3] for r in runs for s in r["sublevels"])
    modes = sum(r["super_modes"] for r in runs)
    w("Burning ball: %d player catches, %d burning balls lit, %s catches per burning ball." % (
        catches, modes, fmt(catches / modes if modes else None, 2)))
    w("")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "towerball"))
    parser.add_argument("--content", default=os.path.join(ROOT, "content"))
    parser.add_argument("--seeds", type=int, default=120, help="seeds of the normal skill (default 120)")
    parser.add_argument("--other-seeds", type=int, default=30, help="seeds of easy and hard (default 30)")
    parser.add_argument("--levels", type=int, default=30, help="levels the tables cover (default 30)")
    parser.add_argument("--plays", type=int, default=90,
                        help="levels each run plays, won or lost (default 90: the economy looks past 60)")
    parser.add_argument("--skills", default=",".join(SKILLS))
    parser.add_argument("--jobs", type=int, default=6, help="runs at once (default 6)")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--output", default="-", help="Markdown file to write (default: standard output)")
    parser.add_argument("--replays", default=os.path.join(tempfile.gettempdir(), "towerball-balance-replays"),
                        help="where the replays of runs that went wrong are kept, a folder a skill")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit("balance_report: no game binary at %s (build first)" % args.binary)
    skills = [s for s in args.skills.split(",") if s]
    for s in skills:
        if s not in SKILLS:
            sys.exit("balance_report: unknown skill %r" % s)
    jobs = []
    for s in skills:
        count = args.seeds if s == "normal" else args.other_seeds
        jobs += [(s, args.first_seed + i) for i in range(count)]
    results = collections.defaultdict(list)
    failed = []
    with tempfile.TemporaryDirectory(prefix="balance-") as folder:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futures = [pool.submit(run_one, args.binary, args.content, s, seed, args.plays, folder, args.replays)
                       for s, seed in jobs]
            for future in concurrent.futures.as_completed(futures):
                run = future.result()
                if run["status"] != 0:
                    failed.append("%s seed %d (status %d)" % (run["skill"], run["seed"], run["status"]))
                results[run["skill"]].append(run)
    ordered = {s: Skill(s, sorted(results[s], key=lambda r: r["seed"]), args.levels) for s in skills}
    out = report(ordered, args.levels, args.seeds, args.plays, coin_catalogue(args.content), [])
    if failed:
        out += ["Runs that did not end with status 0: " + ", ".join(failed), ""]
    kept = sorted(r["replay"] for runs in results.values() for r in runs if r["replay"])
    if kept:
        out += ["Replays kept of the runs with a stuck sublevel or screen or an error "
                "(`towerball --replay FILE` plays one back): %d, in %s" % (len(kept), args.replays), ""]
    text = "\n".join(out) + "\n"
    if args.output == "-":
        sys.stdout.write(text)
    else:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
