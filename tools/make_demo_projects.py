#!/usr/bin/env python3
"""Writes sounddesk's two demo projects into data/Projekte/: Demo_Dampf (a steam loco) and
Demo_Diesel (a diesel loco), each a folder with a few short generated samples and the project file
(KSJ) in the form sounddesk's own writer gives it. The start-up copies the folder into the user's
project folder; the first start opens Demo_Dampf.

Every sample is 22050 Hz, 16-bit signed mono PCM and lasts at most a few tenths of a second, so the
repository stays small. The sounds are made of sines and a seeded noise:

    tone(frames, f)        a sine at f Hz with a short fade in and out
    chuff(frames, seed)    seeded noise under a falling envelope (one exhaust beat)
    hum(frames, f)         a sine at f plus its second and third harmonic (an engine at idle)

    python3 tools/make_demo_projects.py [FOLDER]     (default: data/Projekte beside this folder)
"""
import math
import os
import random
import struct
import sys

RATE = 22050
SR_CODE = 2  # the project's rate code for 22 kHz
VERSION = "1.24.07"
FADE = 110


def clip(v):
    return max(-32768, min(32767, int(round(v))))


def envelope(n, frames):
    return min(1.0, n / FADE, (frames - 1 - n) / FADE)


def tone(frames, f, amplitude=9000.0):
    return [clip(amplitude * envelope(n, frames) * math.sin(2 * math.pi * f * n / RATE)) for n in range(frames)]


def chuff(frames, seed, amplitude=11000.0):
    rnd = random.Random(seed)
    return [clip(amplitude * math.exp(-5.0 * n / frames) * min(1.0, n / FADE) * (rnd.random() * 2 - 1))
            for n in range(frames)]


def hum(frames, f, amplitude=6000.0):
    def at(n):
        t = 2 * math.pi * f * n / RATE
        return math.sin(t) + 0.5 * math.sin(2 * t) + 0.25 * math.sin(3 * t)
    return [clip(amplitude * envelope(n, frames) * at(n)) for n in range(frames)]


def wav_bytes(samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt +
            b"data" + struct.pack("<I", len(data)) + data)


# ---- the project file, as sounddesk's writer lays it out ----

def q(text):
    return '"' + text + '"'


class Ksj:
    def __init__(self):
        self.lines = []

    def line(self, *items):
        self.lines.append(",".join(q(i) if isinstance(i, str) else str(i) for i in items))

    def record(self, tag, *keys):
        self.line(tag)
        for k in keys:
            self.line(*k)
        self.line("/" + tag)

    def bytes(self):
        return ("\r\n".join(self.lines) + "\r\n").encode("cp1252")


def sample_record(k, number, name, art, frames, info):
    k.record("Sample", ("NUMMER", number), ("PFAD", ""), ("NAME", name), ("ART", art), ("SIZE", frames),
             ("L1", 0), ("L2", frames - 1), ("Event1Pos", 0), ("Event1Typ", 0), ("Event1Akt", 0),
             ("Event2Pos", frames - 1), ("Event2Typ", 0), ("Event2Akt", 0), ("SR", SR_CODE), ("RES", 16),
             ("INFO", info), ("LOOP", 0), ("SHORT", 0), ("FNR", 0))


def func_record(k, lok, key, sample, loop=0):
    # Key F0 is stored as number 256, key Fk (k >= 1) as k - 1. LAUTST is a volume index 0..10,
    # 0 the full volume.
    k.record("Func", ("LOK", lok), ("NUMMER", 256 if key == 0 else key - 1), ("SAMPLE", sample),
             ("LAUTST", 0), ("LOOP", loop), ("SHORT", 0), ("VW", 1), ("RW", 1), ("FS", 0), ("LOOPCNT", 0))


def head(k, decoder_type):
    k.record("Version", ("KLV", VERSION))
    k.record("Decodertyp", ("NUMMER", decoder_type))
    k.record("ResetSetAktiv", ("VALUE", 0))
    k.record("Vorlagenfile", ("FILE", ""))


def tail(k):
    for i in range(15):
        k.record("FA_Info", ("NUMMER", i), ("INFO", ""))
    k.line("FA_Doku")
    k.line("/FA_Doku")
    for i in range(17):
        k.record("SMGR_Info", ("NUMMER", i), ("INFO", ""))


# (number, file, kind: 1 general / 255 set sample, info, samples)
def steam_samples():
    return [
        (1, "Pfeife.wav", 1, "Pfeife", tone(6615, 740.0)),
        (2, "Glocke.wav", 1, "Glocke", tone(4410, 1250.0, 7000.0)),
        (3, "Schlag_1.wav", 255, "Dampfschlag 1", chuff(2205, 1)),
        (4, "Schlag_2.wav", 255, "Dampfschlag 2", chuff(2205, 2)),
        (5, "Schlag_3.wav", 255, "Dampfschlag 3", chuff(2205, 3)),
        (6, "Schlag_4.wav", 255, "Dampfschlag 4", chuff(2205, 4)),
    ]


def diesel_samples():
    return [
        (1, "Horn.wav", 1, "Horn", tone(6615, 311.0)),
        (2, "Leerlauf.wav", 255, "Leerlauf", hum(4410, 32.0)),
        (3, "Fahrt_1.wav", 255, "Fahrstufe 1", hum(4410, 45.0)),
        (4, "Fahrt_2.wav", 255, "Fahrstufe 2", hum(4410, 60.0)),
    ]


def project_start(decoder_type, samples, lokset, name, kind):
    """The head, the sample records and the one loco set (on sound set 0) of a project file."""
    k = Ksj()
    head(k, decoder_type)
    for number, file_name, art, info, s in samples:
        sample_record(k, number, file_name, art, len(s), info)
    k.record("Lokset", ("NUMMER", lokset), ("NAME", name), ("ABLAUFTYP", kind), ("ABLAUFINDEX", 0),
             ("HG_SCHALTWERK", 0))
    return k


def steam_project():
    samples = steam_samples()
    k = project_start(1, samples, 1, "Dampflok Demo", "DAMPF")
    # One speed step (STUFEN 0), two beats per level (SLOTS 1): for each of the three loudness
    # levels the beats of slot 0 and slot 1, then the step's time.
    k.line("DSet")
    k.line("NUMMER", 0)
    k.line("NAME", "Demo Dampf")
    k.line("STUFEN", 0)
    k.line("SLOTS", 1)
    for level in range(3):
        for slot in range(2):
            k.line(3 + 2 * slot + (level % 2))
    k.line(0)
    k.line("PANTOAUS", 0)
    k.line("/DSet")
    func_record(k, 1, 1, 2)
    func_record(k, 1, 2, 1)
    tail(k)
    return samples, k


def diesel_project():
    samples = diesel_samples()
    k = project_start(3, samples, 101, "Diesellok Demo", "DIESEL")
    keys = [("NUMMER", 0), ("NAME", "Demo Diesel"), ("STUFEN", 2)]
    keys += [("SAMPLE", j, sample) for j, sample in ((0, 2), (1, 3), (2, 4))]
    keys.append(("TYP", 0))
    keys += [("SCHWELLE", n, 10 * n, 10 * n + 5) for n in range(1, 11)]
    keys += [("PANTOAUS", 0), ("SPEEDLIM", 0)]
    k.record("DiSet", *keys)
    func_record(k, 101, 2, 1)
    tail(k)
    return samples, k


def write(folder, name, project):
    samples, k = project
    target = os.path.join(folder, name)
    os.makedirs(target, exist_ok=True)
    for _, file_name, _, _, s in samples:
        with open(os.path.join(target, file_name), "wb") as f:
            f.write(wav_bytes(s))
    with open(os.path.join(target, name + ".ksj"), "wb") as f:
        f.write(k.bytes())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "Projekte")
    write(folder, "Demo_Dampf", steam_project())
    write(folder, "Demo_Diesel", diesel_project())


if __name__ == "__main__":
    main()
