#!/usr/bin/env python3
"""Times a windowed start: from launch to the first frame and to the main screen.

Runs the game in a window (SDL_VIDEODRIVER=offscreen works without a display) on a fresh save,
with the trace on standard output, and notes when the "First frame presented" log line and the
main screen's trace event arrive, measured from the launch of the process:

    SDL_VIDEODRIVER=offscreen taskset -c 0,1 tools/startup_time.py --binary build/towerball --runs 5
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def one_run(binary, timeout):
    with tempfile.TemporaryDirectory() as scratch:
        command = [binary, "--save", os.path.join(scratch, "save.db"), "--trace", "--seconds", str(timeout)]
        began = time.monotonic()
        game = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                bufsize=1)
        marks = {}

        def watch(stream, needle, name):
            for line in stream:
                if name not in marks and needle in line:
                    marks[name] = time.monotonic() - began
                    if name == "main":
                        game.terminate()

        readers = [threading.Thread(target=watch, args=(game.stderr, "First frame presented", "first")),
                   threading.Thread(target=watch, args=(game.stdout, '"name":"MainScreen"', "main"))]
        for reader in readers:
            reader.start()
        for reader in readers:
            reader.join()
        game.wait()
        return marks.get("first"), marks.get("main")


def ms(seconds):
    # Builds that log no first-frame line show none.
    return "n/a" if seconds is None else f"{seconds * 1000:.0f} ms"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/towerball")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--timeout", type=float, default=20.0, help="game seconds before giving up")
    args = parser.parse_args()
    firsts, mains = [], []
    for run in range(args.runs):
        first, main_screen = one_run(args.binary, args.timeout)
        if main_screen is None:
            sys.exit(f"run {run + 1}: the main screen never came")
        if first is not None:
            firsts.append(first)
        mains.append(main_screen)
        print(f"run {run + 1}: first frame {ms(first)}, main screen {ms(main_screen)}")
    print(f"median: first frame {ms(statistics.median(firsts) if firsts else None)}, "
          f"main screen {ms(statistics.median(mains))}")


if __name__ == "__main__":
    main()
