#!/usr/bin/env python3
"""Writes data/ok.wav, the short confirmation tone the programs play as their test sound and
sounddesk loads as its first system sound.

The tone: 3308 frames (0.15 s) of 22050 Hz, 16-bit signed mono PCM; sample n is
    round(AMPLITUDE * envelope(n) * sin(2 * pi * FREQUENCY * n / RATE))
with the envelope rising linearly over the first FADE frames and falling over the last FADE
frames, so the tone starts and ends without a click. The tests compute the same formula.

    python3 tools/make_ok_wav.py [OUTPUT]     (default: data/ok.wav beside this folder)
"""
import math
import os
import struct
import sys

RATE = 22050
FRAMES = 3308
FREQUENCY = 880.0
AMPLITUDE = 12000.0
FADE = 220


def envelope(n):
    return min(1.0, n / FADE, (FRAMES - 1 - n) / FADE)


def samples():
    return [round(AMPLITUDE * envelope(n) * math.sin(2.0 * math.pi * FREQUENCY * n / RATE))
            for n in range(FRAMES)]


def wav_bytes(values):
    data = struct.pack("<%dh" % len(values), *values)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "ok.wav")
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(wav_bytes(samples()))
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
