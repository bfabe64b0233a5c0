#!/usr/bin/env python3
"""Breaks copies of the game's content at random and checks that the game copes.

Each round copies content/ into a temporary folder (the repository's content/ is only read),
applies one to three random mutations (numbers made NaN, huge, negative or zero; fields removed
or given another type; files truncated or given trailing bytes; files and folders removed), then
runs the validator and a short headless autopilot run on it. A round fails when either run ends
on a signal, hangs past its time limit, exits with a status other than 0, 1 or 2, or prints a
sanitizer report. Build the game with -fsanitize=address,undefined for the runs to mean much:

    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \\
        -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer"
    cmake --build build-asan --target towerball
    tools/mutate_content.py --binary build-asan/towerball --rounds 300

Failed rounds are kept (with the mutations applied and both runs' output) under --keep.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
CONTENT = REPO / "content"

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "UndefinedBehaviorSanitizer", "SUMMARY: AddressSanitizer")
NUMBERS = [float("nan"), float("inf"), -float("inf"), 1e30, -1e30, 1e39, 1e300, 0, -1, -0.5,
           2 ** 31, 2 ** 63, 2 ** 64 + 1, -(2 ** 31) - 1, 1e-30, 123456789]
TRAILERS = [b"\0{\"junk\": 1}", b"}", b"{}", b"\0", b"\xff\xfe", b" // fine\n", b"[1,2"]


def strip_comments(text):
    """The generated files open with // comment lines; JSON itself has none."""
    return "\n".join(line for line in text.split("\n") if not line.lstrip().startswith("//"))


def load_json(path):
    try:
        return json.loads(strip_comments(path.read_text(encoding="utf-8")))
    except (UnicodeDecodeError, ValueError):
        return None


def number_literal(value):
    if isinstance(value, float):
        if value != value:
            return "NaN"
        if value in (float("inf"), -float("inf")):
            return "1e400" if value > 0 else "-1e400"
    return json.dumps(value)


def dump_with(document, replace_path, literal):
    """The document as text with the value at `replace_path` written as `literal` (which may be
    text JSON cannot hold, such as NaN or 1e400)."""
    marker = "__MUTATED_VALUE__"
    holder = document
    for step in replace_path[:-1]:
        holder = holder[step]
    holder[replace_path[-1]] = marker
    return json.dumps(document, indent=2).replace(json.dumps(marker), literal)


def paths_of(value, wanted, prefix=()):
    """Paths (key and index steps) of every value in `value` that `wanted` accepts."""
    found = []
    if isinstance(value, dict):
        for key, item in value.items():
            if wanted(item):
                found.append(prefix + (key,))
            found.extend(paths_of(item, wanted, prefix + (key,)))
    elif isinstance(value, list):
        for index, item in enumerate(value):
            if wanted(item):
                found.append(prefix + (index,))
            found.extend(paths_of(item, wanted, prefix + (index,)))
    return found


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def pick_file(rng, root, json_only=True):
    files = [p for p in root.rglob("*") if p.is_file() and (p.suffix == ".json" or not json_only)]
    return rng.choice(files) if files else None


def mutate_number(rng, root):
    file = pick_file(rng, root)
    document = load_json(file) if file else None
    paths = paths_of(document, is_number) if document is not None else []
    if not paths:
        return None
    path = rng.choice(paths)
    value = rng.choice(NUMBERS + ["negate"])
    if value == "negate":
        holder = document
        for step in path[:-1]:
            holder = holder[step]
        value = -holder[path[-1]] if holder[path[-1]] != 0 else -1
    file.write_text(dump_with(document, list(path), number_literal(value)), encoding="utf-8")
    return f"number {file.relative_to(root)} /{'/'.join(map(str, path))} = {number_literal(value)}"


def remove_field(rng, root):
    file = pick_file(rng, root)
    document = load_json(file) if file else None
    if document is None:
        return None
    paths = [p for p in paths_of(document, lambda v: True) if isinstance(p[-1], str)]
    if not paths:
        return None
    path = rng.choice(paths)
    holder = document
    for step in path[:-1]:
        holder = holder[step]
    del holder[path[-1]]
    file.write_text(json.dumps(document, indent=2), encoding="utf-8")
    return f"remove field {file.relative_to(root)} /{'/'.join(map(str, path))}"


def retype_field(rng, root):
    file = pick_file(rng, root)
    document = load_json(file) if file else None
    if document is None:
        return None
    paths = paths_of(document, lambda v: True)
    if not paths:
        return None
    path = rng.choice(paths)
    replacement = rng.choice(["text", None, True, [], {}, [1, 2, 3], {"ref": "Nowhere/At/All"}, ""])
    holder = document
    for step in path[:-1]:
        holder = holder[step]
    holder[path[-1]] = replacement
    file.write_text(json.dumps(document, indent=2), encoding="utf-8")
    return f"retype {file.relative_to(root)} /{'/'.join(map(str, path))} = {json.dumps(replacement)}"


def truncate_file(rng, root):
    file = pick_file(rng, root, json_only=rng.random() < 0.8)
    if file is None:
        return None
    data = file.read_bytes()
    cut = rng.randrange(0, max(1, len(data)))
    file.write_bytes(data[:cut])
    return f"truncate {file.relative_to(root)} at {cut} of {len(data)} bytes"


def trail_file(rng, root):
    file = pick_file(rng, root)
    if file is None:
        return None
    trailer = rng.choice(TRAILERS)
    file.write_bytes(file.read_bytes() + trailer)
    return f"trailing bytes {file.relative_to(root)} + {trailer!r}"


def remove_file(rng, root):
    file = pick_file(rng, root, json_only=rng.random() < 0.7)
    if file is None:
        return None
    file.unlink()
    return f"remove file {file.relative_to(root)}"


def remove_folder(rng, root):
    folders = [p for p in root.rglob("*") if p.is_dir()]
    if not folders:
        return None
    folder = rng.choice(folders)
    shutil.rmtree(folder)
    return f"remove folder {folder.relative_to(root)}"


MUTATIONS = [(mutate_number, 5), (remove_field, 2), (retype_field, 2), (truncate_file, 1),
             (trail_file, 1), (remove_file, 1), (remove_folder, 1)]


def mutate(rng, root):
    applied = []
    for _ in range(rng.choice([1, 1, 2, 3])):
        kinds, weights = zip(*MUTATIONS)
        for _attempt in range(5):
            described = rng.choices(kinds, weights)[0](rng, root)
            if described:
                applied.append(described)
                break
    return applied


def seed_store(file, level):
    """A save store as the game writes it, holding the level counter under the game's prefix."""
    with sqlite3.connect(file) as db:
        db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL "
                   "CHECK (kind IN (0, 1, 2)), value NOT NULL) WITHOUT ROWID")
        db.executemany("INSERT INTO kv VALUES (?, 0, ?)", [("TBLevel", level), ("TBTutorialComplete", 1)])
    db.close()


def run(command, timeout, env):
    started = time.monotonic()
    try:
        done = subprocess.run(command, capture_output=True, timeout=timeout, env=env)
        outcome = {"status": done.returncode, "stdout": done.stdout.decode(errors="replace"),
                   "stderr": done.stderr.decode(errors="replace")}
    except subprocess.TimeoutExpired as expired:
        outcome = {"status": "timeout", "stdout": (expired.stdout or b"").decode(errors="replace"),
                   "stderr": (expired.stderr or b"").decode(errors="replace")}
    outcome["seconds"] = round(time.monotonic() - started, 2)
    return outcome


def problem_of(outcome):
    status = outcome["status"]
    if status == "timeout":
        return "hang (time limit)"
    if status < 0:
        return f"signal {-status}"
    if status not in (0, 1, 2):
        return f"exit status {status}"
    for mark in SANITIZER_MARKS:
        if mark in outcome["stderr"]:
            return "sanitizer: " + next(line for line in outcome["stderr"].splitlines() if mark in line)
    return None


def one_round(index, args):
    rng = random.Random(f"{args.seed}-{index}")
    scratch = Path(tempfile.mkdtemp(prefix="towerball-mutate-"))
    try:
        root = scratch / "content"
        shutil.copytree(CONTENT, root)
        applied = mutate(rng, root)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                   ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        binary = str(Path(args.binary).resolve())
        # A stored level, so that the later layouts, their gates and the random levels get played too.
        level = rng.randrange(0, 14)
        seed_store(scratch / "save.db", level)
        applied.append(f"stored level {level}")
        validate = run([binary, "--headless", "--validate", "--content", str(root)], args.timeout, env)
        play = run([binary, "--headless", "--autoplay", "--scene", "Game", "--seed", str(index),
                    "--seconds", str(args.seconds), "--frame-time", "0.05", "--content", str(root),
                    "--save", str(scratch / "save.db")], args.timeout, env)
        problems = [f"{name}: {p}" for name, p in (("validate", problem_of(validate)),
                                                     ("play", problem_of(play))) if p]
        # The validator passing broken content that then fails to load is a miss worth seeing.
        missed = validate["status"] == 0 and play["status"] == 2
        result = {"round": index, "mutations": applied, "validate": validate["status"],
                  "play": play["status"], "problems": problems, "missed": missed,
                  "seconds": validate["seconds"] + play["seconds"]}
        if problems or missed:
            keep = Path(args.keep) / f"round-{index}"
            if keep.exists():
                shutil.rmtree(keep)
            shutil.copytree(scratch, keep)
            (keep / "result.json").write_text(json.dumps(
                dict(result, validateOutput=validate["stderr"][-4000:], playOutput=play["stderr"][-4000:]),
                indent=2))
        return result
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", default=str(REPO / "build-asan" / "towerball"))
    parser.add_argument("--rounds", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--seconds", type=float, default=6.0, help="game seconds of each headless run")
    parser.add_argument("--timeout", type=float, default=120.0, help="real seconds before a run is a hang")
    parser.add_argument("--budget", type=float, default=3600.0, help="real seconds for the whole session")
    parser.add_argument("--keep", default=str(Path(tempfile.gettempdir()) / "towerball-mutations"))
    args = parser.parse_args()
    if not Path(args.binary).is_file():
        sys.exit(f"mutate_content: no game binary at {args.binary}")

    started = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = {pool.submit(one_round, i, args): i for i in range(args.rounds)}
        for future in concurrent.futures.as_completed(pending):
            result = future.result()
            results.append(result)
            mark = "FAIL" if result["problems"] else ("MISS" if result["missed"] else "ok")
            print(f"[{len(results)}/{args.rounds}] round {result['round']} {mark} validate "
                  f"{result['validate']} play {result['play']} ({result['seconds']:.1f} s): "
                  f"{'; '.join(result['mutations'])}", flush=True)
            for problem in result["problems"]:
                print(f"    {problem}", flush=True)
            if time.monotonic() - started > args.budget:
                print("mutate_content: time budget spent, stopping", flush=True)
                for other in pending:
                    other.cancel()
                break

    failed = [r for r in results if r["problems"]]
    missed = [r for r in results if r["missed"]]
    by_status = {}
    for r in results:
        key = f"validate {r['validate']} / play {r['play']}"
        by_status[key] = by_status.get(key, 0) + 1
    print(f"\nmutate_content: {len(results)} rounds in {time.monotonic() - started:.0f} s, "
          f"{len(failed)} with a crash, hang or sanitizer report, {len(missed)} passed the validator "
          f"but failed to load")
    for key, count in sorted(by_status.items()):
        print(f"    {key}: {count}")
    if failed or missed:
        print(f"kept under {args.keep}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
