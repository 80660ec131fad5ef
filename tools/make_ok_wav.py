#!/usr/bin/env python3
"""Writes the system sounds the programs ship in data/: ok.wav, the short confirmation tone the
programs play as their test sound and sounddesk loads as its first system sound, and sounddesk's
two others, error.wav and 200Hz.wav. All three are 22050 Hz, 16-bit signed mono PCM.

A tone of F frames at frequency f: sample n is
    round(AMPLITUDE * envelope(n) * sin(2 * pi * f * n / RATE))
with the envelope rising linearly over the first FADE frames and falling over the last FADE
frames, so the tone starts and ends without a click. The tests compute the same formula.

    ok.wav     one tone of 3308 frames (0.15 s) at 880 Hz
    error.wav  two falling beeps: 2646 frames at 660 Hz, 1102 frames of silence, 2646 frames at 440 Hz
    200Hz.wav  one tone of 22050 frames (1 s) at 200 Hz

    python3 tools/make_ok_wav.py [FOLDER]     (default: data/ beside this folder)
"""
import math
import os
import struct
import sys

RATE = 22050
AMPLITUDE = 12000.0
FADE = 220


def tone(frames, frequency):
    def envelope(n):
        return min(1.0, n / FADE, (frames - 1 - n) / FADE)
    return [round(AMPLITUDE * envelope(n) * math.sin(2.0 * math.pi * frequency * n / RATE))
            for n in range(frames)]


SOUNDS = {
    "ok.wav": lambda: tone(3308, 880.0),
    "error.wav": lambda: tone(2646, 660.0) + [0] * 1102 + tone(2646, 440.0),
    "200Hz.wav": lambda: tone(22050, 200.0),
}


def wav_bytes(values):
    data = struct.pack("<%dh" % len(values), *values)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    for name, make in SOUNDS.items():
        out = os.path.join(folder, name)
        tmp = out + ".tmp"
        with open(tmp, "wb") as f:
            f.write(wav_bytes(make()))
        os.replace(tmp, out)


if __name__ == "__main__":
    main()
