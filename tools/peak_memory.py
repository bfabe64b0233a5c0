#!/usr/bin/env python3
"""Peak memory of windowed autoplay runs, with the quality levels each run went through.

Each run plays on a fresh save for the given seconds in a window (SDL_VIDEODRIVER=offscreen
works without a display) and reports its peak resident set in decimal MB, read from the kernel's
accounting of the finished child, with the levels from the "Render quality level" log lines:

    SDL_VIDEODRIVER=offscreen taskset -c 0,1 tools/peak_memory.py --binary build/towerball --runs 3

The levels matter: a software driver keeps every shader build it makes, so a run whose governor
visits more levels ends higher.
"""

import argparse
import os
import re
import resource
import subprocess
import sys
import tempfile

LEVEL_LINE = re.compile(r"Render quality level (\d+)")


def one_run(binary, seconds, quality):
    with tempfile.TemporaryDirectory() as scratch:
        command = [binary, "--autoplay", "--seconds", str(seconds), "--save", os.path.join(scratch, "save.db")]
        if quality is not None:
            command += ["--quality", str(quality)]
        game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        _, log = game.communicate()
        # ru_maxrss of waited-for children is the largest of them; one child runs at a time, and a
        # fresh process per run keeps the figure its own.
        return game.returncode, log, [int(level) for level in LEVEL_LINE.findall(log)]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/towerball")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--quality", type=int, help="hold this level instead of letting the governor choose")
    args = parser.parse_args()
    if args.runs != 1:
        # The children's peak is a maximum over all of them: run each in its own process.
        for _ in range(args.runs):
            forwarded = [sys.executable, __file__, "--binary", args.binary, "--seconds", str(args.seconds)]
            if args.quality is not None:
                forwarded += ["--quality", str(args.quality)]
            if subprocess.run(forwarded).returncode != 0:
                return 1
        return 0
    status, log, levels = one_run(args.binary, args.seconds, args.quality)
    if status != 0:
        sys.stderr.write(log[-2000:])
        print(f"the game exited with {status}", file=sys.stderr)
        return 1
    peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    path = " -> ".join(str(level) for level in [0 if args.quality is None else args.quality] + levels)
    print(f"peak {peak_kib * 1024 / 1e6:.1f} MB  levels {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
