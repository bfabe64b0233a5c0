#!/usr/bin/env python3
"""Prints a replay file (from `towerball --record`) as JSON lines: the header, one line per frame
with its frame time and events, and the end record. Stops where the game would (a record cut short
or damaged) and says so on standard error.

    tools/replay_dump.py run.replay            # every frame
    tools/replay_dump.py run.replay --events   # only frames with events in them
    tools/replay_dump.py run.replay --summary  # header, sizes and counts

The format is described in docs/ARCHITECTURE.md (Replays).
"""

import argparse
import json
import struct
import sys

MARK = b"TBREPLAY"
TIME_UNIT = 1e-4
KINDS = {1: "down", 2: "move", 3: "up", 4: "keyDown", 5: "keyUp", 6: "text", 7: "window", 8: "focus",
         9: "clock", 10: "answer",
         11: "loadBudgets"}


def fnv32(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


class Bytes:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def end(self):
        return self.at >= len(self.data)

    def byte(self):
        if self.at >= len(self.data):
            raise ValueError("cut short")
        self.at += 1
        return self.data[self.at - 1]

    def varint(self):
        value, shift = 0, 0
        while True:
            b = self.byte()
            value |= (b & 0x7F) << shift
            if not b & 0x80:
                return value
            shift += 7
            if shift >= 64:
                raise ValueError("varint too long")

    def signed(self):
        raw = self.varint()
        return (raw >> 1) ^ -(raw & 1)

    def take(self, count):
        if self.at + count > len(self.data):
            raise ValueError("cut short")
        self.at += count
        return self.data[self.at - count:self.at]


def decode_frames(payload):
    r = Bytes(payload)
    first = r.varint()
    count = r.varint()
    in_units = r.byte() == 0
    last_time, pointer, wall = 0, [0, 0], [0, 0]
    frames = []
    for i in range(count):
        if in_units:
            code = r.signed()
            delta, events = code >> 1, (r.varint() + 1 if code & 1 else 0)
        else:
            delta, events = r.signed(), r.varint()
        last_time = (last_time + delta) & 0xFFFFFFFFFFFFFFFF
        if in_units:
            dt = last_time * TIME_UNIT
        else:
            dt = struct.unpack("<d", struct.pack("<Q", last_time))[0]
        frame = {"frame": first + i, "dt": round(dt, 6) if in_units else dt, "events": []}
        for _ in range(events):
            kind = r.byte()
            name = KINDS.get(kind)
            if name in ("down", "move", "up"):
                pointer = [pointer[0] + r.signed(), pointer[1] + r.signed()]
                frame["events"].append({name: list(pointer)})
            elif name in ("keyDown", "keyUp", "focus", "answer", "loadBudgets"):
                frame["events"].append({name: r.signed()})
            elif name == "text":
                frame["events"].append({name: r.take(r.varint()).decode("utf-8", "replace")})
            elif name == "window":
                values = [r.signed() for _ in range(6)]
                frame["events"].append({name: {"size": values[:2], "safeArea": values[2:]}})
            elif name == "clock":
                wall = [wall[0] + r.signed(), wall[1] + r.signed()]
                frame["events"].append({name: {"utc": wall[0], "offset": wall[1]}})
            else:
                raise ValueError(f"unknown event kind {kind}")
        frames.append(frame)
    if not r.end():
        raise ValueError("bytes after the last frame")
    return frames


def records(data):
    """Yields (type, payload) and finally ("stop", reason) if a record is cut short or damaged."""
    r = Bytes(data)
    r.at = len(MARK)
    while not r.end():
        start = r.at
        try:
            kind = chr(r.byte())
            payload = r.take(r.varint())
            check = struct.unpack("<I", r.take(4))[0]
        except ValueError:
            yield "stop", f"cut short at byte {start}"
            return
        if check != fnv32(payload):
            yield "stop", f"damaged record at byte {start}"
            return
        yield kind, payload


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--events", action="store_true", help="only frames that have events")
    parser.add_argument("--summary", action="store_true", help="header, sizes and counts only")
    args = parser.parse_args()
    with open(args.file, "rb") as f:
        data = f.read()
    if not data.startswith(MARK):
        sys.exit(f"{args.file}: not a replay file")
    counts = {"frames": 0, "events": 0, "seconds": 0.0, "bytes": len(data)}
    for kind, payload in records(data):
        if kind == "stop":
            print(f"{args.file}: stopped: {payload}", file=sys.stderr)
            break
        if kind == "H":
            header = json.loads(payload)
            if args.summary:
                header["store"] = f"{len(header.get('store', []))} rows"
            print(json.dumps({"header": header}, ensure_ascii=False))
        elif kind == "F":
            try:
                frames = decode_frames(payload)
            except ValueError as error:
                print(f"{args.file}: stopped: a frame record does not decode ({error})", file=sys.stderr)
                break
            for frame in frames:
                counts["frames"] += 1
                counts["events"] += len(frame["events"])
                counts["seconds"] += frame["dt"]
                if not args.summary and (frame["events"] or not args.events):
                    print(json.dumps(frame, ensure_ascii=False))
        elif kind == "E":
            print(json.dumps({"end": json.loads(payload)}))
            break
    if args.summary:
        counts["seconds"] = round(counts["seconds"], 2)
        print(json.dumps({"summary": counts}))


if __name__ == "__main__":
    main()
