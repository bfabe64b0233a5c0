#!/usr/bin/env python3
"""Counts the instructions a seeded headless autopilot run costs per simulated game second.

Wall-clock figures on a shared machine swing by 2x within minutes; an instruction count does not.
The script runs the game under callgrind twice on fresh saves, once for --short levels and once
for --long levels (same seed), and divides the difference in instructions by the difference in
game time. Start-up, content loading and tear-down cancel out, so the figure is the steady-state
cost of play, the same on any machine and at any hour:

    tools/headless_instructions.py --binary build/towerball
    tools/headless_instructions.py --binary build/towerball --seed 7 --long 5 --profile /tmp/prof

With --profile DIR the two callgrind files are kept there (callgrind_annotate reads them).
Needs valgrind (scripts/install-deps installs it).
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

GAME_TIME = re.compile(r"ended after (\d+) frames, ([0-9.]+) s game time")
COLLECTED = re.compile(r"Collected : (\d+)")


def measure(binary, seed, levels, keep_dir):
    """Instructions, frames and game seconds of one run."""
    with tempfile.TemporaryDirectory() as scratch:
        out_dir = keep_dir or scratch
        profile = os.path.join(out_dir, f"callgrind.seed{seed}.levels{levels}.out")
        command = [
            "valgrind", "--tool=callgrind", f"--callgrind-out-file={profile}",
            binary, "--headless", "--autoplay", "--seed", str(seed), "--levels", str(levels),
            "--save", os.path.join(scratch, "save.db"),
        ]
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        if run.returncode != 0:
            sys.exit(f"run with {levels} levels failed ({run.returncode}):\n{run.stderr[-2000:]}")
        timing = GAME_TIME.search(run.stdout + run.stderr)
        count = COLLECTED.search(run.stderr)
        if not timing or not count:
            sys.exit(f"run with {levels} levels printed no game time or instruction count")
        return int(count.group(1)), int(timing.group(1)), float(timing.group(2))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/towerball")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--short", type=int, default=1, help="levels of the baseline run")
    parser.add_argument("--long", type=int, default=3, help="levels of the measured run")
    parser.add_argument("--profile", help="keep both callgrind files in this folder")
    args = parser.parse_args()
    if args.long <= args.short:
        sys.exit("--long must be more levels than --short")
    if args.profile:
        os.makedirs(args.profile, exist_ok=True)

    short = measure(args.binary, args.seed, args.short, args.profile)
    long = measure(args.binary, args.seed, args.long, args.profile)
    seconds = long[2] - short[2]
    frames = long[1] - short[1]
    if seconds <= 0:
        sys.exit("the longer run has no more game time than the shorter one")
    instructions = long[0] - short[0]
    for levels, (count, frame_count, game_seconds) in ((args.short, short), (args.long, long)):
        print(f"levels {levels}: {count} instructions, {frame_count} frames, {game_seconds:.2f} s game time")
    print(f"per game second: {instructions / seconds / 1e6:.3f} M instructions "
          f"({instructions / frames / 1e3:.1f} k per frame, seed {args.seed}, "
          f"levels {args.long} less {args.short})")


if __name__ == "__main__":
    main()
