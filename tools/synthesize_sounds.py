#!/usr/bin/env python3
"""Writes the game's sound clips into content/resources/Sounds/ as 16-bit mono 44.1 kHz WAVs.

Every clip is made here from a few building blocks (tones with pitch glides, filtered noise,
envelopes), so the sounds can be tuned by editing numbers and running the tool again:

    python3 tools/synthesize_sounds.py        # from the repository root

The output is the same on every run (fixed noise seeds). Standard library only.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 44100
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources", "Sounds")


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def envelope(n, attack, release, curve=3.0):
    """Linear attack, exponential-looking release over the last `release` seconds."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        gain = min(1.0, i / a)
        left = n - i
        if left < r:
            gain *= (left / r) ** curve
        out.append(gain)
    return out


def tone(seconds, start_hz, end_hz=None, shape="sine", attack=0.002, release=None, vibrato=0.0):
    """A tone gliding exponentially from start_hz to end_hz."""
    end_hz = start_hz if end_hz is None else end_hz
    n = int(round(seconds * RATE))
    env = envelope(n, attack, seconds if release is None else release)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        hz = start_hz * (end_hz / start_hz) ** t
        if vibrato:
            hz *= 1.0 + 0.01 * math.sin(2 * math.pi * vibrato * i / RATE)
        phase += hz / RATE
        p = phase % 1.0
        if shape == "square":
            v = 1.0 if p < 0.5 else -1.0
            v *= 0.5
        elif shape == "triangle":
            v = 4.0 * abs(p - 0.5) - 1.0
        else:
            v = math.sin(2 * math.pi * p)
        out.append(v * env[i])
    return out


def noise(seconds, seed, cutoff_hz, attack=0.001, release=None, sweep_to=None):
    """White noise through a one-pole low-pass whose cut-off may sweep."""
    rng = random.Random(seed)
    n = int(round(seconds * RATE))
    env = envelope(n, attack, seconds if release is None else release)
    sweep_to = cutoff_hz if sweep_to is None else sweep_to
    y = 0.0
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        fc = cutoff_hz * (sweep_to / cutoff_hz) ** t
        k = 1.0 - math.exp(-2 * math.pi * fc / RATE)
        y += k * (rng.uniform(-1.0, 1.0) - y)
        out.append(y * env[i])
    return out


def mix(*layers):
    n = max(len(layer) for _, layer in layers)
    out = [0.0] * n
    for gain, layer in layers:
        for i, v in enumerate(layer):
            out[i] += gain * v
    return out


def then(*parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def normalise(samples, peak=0.8):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def notes(freqs, each, gap=0.0, shape="triangle"):
    return then(*[then(tone(each, f, shape=shape, release=each * 0.8), silence(gap)) for f in freqs])


def clips():
    c = {}
    c["tap"] = mix((1.0, tone(0.05, 1800, 1200, release=0.045)), (0.3, noise(0.012, 1, 6000)))
    c["noUse"] = then(tone(0.09, 220, 200, shape="square", release=0.05), silence(0.03),
                      tone(0.12, 180, 160, shape="square", release=0.09))
    c["start"] = notes([523.25, 659.25, 783.99, 1046.5], 0.09)
    c["win"] = then(notes([523.25, 659.25, 783.99], 0.12), tone(0.45, 1046.5, shape="triangle", release=0.4,
                                                                vibrato=6))
    c["lose"] = then(notes([392.0, 349.23, 311.13], 0.16), tone(0.5, 261.63, 220.0, shape="triangle",
                                                                release=0.45))
    c["goal"] = mix((0.7, then(notes([659.25, 880.0], 0.08), tone(0.35, 1318.5, shape="triangle", release=0.3))),
                    (0.35, noise(0.5, 2, 3000, attack=0.05, release=0.4)))
    c["crash"] = mix((1.0, noise(0.35, 3, 2500, release=0.33, sweep_to=300)),
                     (0.8, tone(0.25, 110, 45, release=0.24)))
    c["ball"] = mix((1.0, tone(0.12, 140, 60, release=0.11)), (0.5, noise(0.06, 4, 1500)))
    c["fireBall"] = mix((0.9, noise(0.6, 5, 400, attack=0.05, release=0.3, sweep_to=5000)),
                        (0.4, tone(0.6, 200, 800, shape="square", attack=0.05, release=0.3)))
    for i, (hz, seed) in enumerate([(520, 10), (610, 11), (700, 12)]):
        c["touch%d" % i] = mix((1.0, tone(0.07, hz, hz * 0.7, release=0.065)), (0.4, noise(0.02, seed, 4000)))
    c["spawnMoney"] = notes([1318.5, 1567.98, 2093.0], 0.05, shape="sine")
    c["getMoney"] = mix((1.0, tone(0.09, 1975.5, release=0.08)), (0.6, tone(0.09, 2637.0, release=0.06)))
    c["spentMoney"] = notes([1567.98, 1174.66], 0.07, shape="sine")
    c["zoomBox"] = mix((1.0, noise(0.4, 6, 300, attack=0.1, release=0.15, sweep_to=4000)),
                       (0.3, tone(0.4, 300, 900, attack=0.1, release=0.15)))
    c["open"] = then(noise(0.08, 7, 2000, release=0.07), notes([783.99, 1046.5, 1318.5, 1567.98], 0.07))
    c["finishMission"] = then(notes([880.0, 1108.73, 1318.5], 0.08),
                              tone(0.3, 1760.0, shape="triangle", release=0.28, vibrato=7))
    # A loop: whole cycles of a ticking pattern, so the seam does not click.
    tick = then(mix((1.0, tone(0.02, 2400, 1800, release=0.018)), (0.4, noise(0.01, 8, 6000))), silence(0.055))
    c["spin"] = then(*[tick for _ in range(8)])
    return c


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767))) for v in samples))


def main():
    os.makedirs(ROOT, exist_ok=True)
    made = clips()
    for name, samples in sorted(made.items()):
        write(os.path.join(ROOT, name + ".wav"), normalise(samples))
    for stale in sorted(os.listdir(ROOT)):
        if stale.endswith(".wav") and stale[:-4] not in made:
            print("note: %s is not made by this tool" % stale, file=sys.stderr)
    print("wrote %d clips to %s" % (len(made), os.path.normpath(ROOT)))


if __name__ == "__main__":
    main()
