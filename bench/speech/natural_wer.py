#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How well an independent recogniser understands each character.

Speaks the sentences below with parlavo-say for each character (its mode,
default speed and pitch from the shipped pv.ini, and that default speed as
the character's, the natural voice's own pace), with the natural voices
(Flite) and the compact ones (espeak-ng), at the default speed and at twice
it, and has pocketsphinx_continuous (pocketsphinx-en-us, 16 kHz mono) write
down what it heard. Prints the word error rate of each, with how long the
sound lasts and how much faster that is than the same character's default
speed (so that "twice the speed" is seen to be about twice as fast a sound).

    bench/speech/natural_wer.py --build build [--only Mary,Mike] [--speeds 1,2]

Needs pocketsphinx, pocketsphinx-en-us and sox.
"""
import argparse
import configparser
import os
import re
import subprocess
import sys
import tempfile
import wave

SENTENCES = [
    "The kettle is boiling so please make the tea.",
    "My sister walks her dog in the park every morning.",
    "We missed the bus and had to wait in the rain.",
    "Could you open the window a little wider please.",
    "The children are playing football behind the school.",
    "I left my keys on the kitchen table last night.",
    "The shop on the corner sells fresh bread and milk.",
    "He reads the newspaper while he eats his breakfast.",
    "Turn left at the church and follow the river.",
    "The meeting has been moved to next Tuesday afternoon.",
    "She bought a warm coat for the winter.",
    "Please remember to water the plants while I am away.",
    "The train to the city leaves from the second platform.",
    "Our neighbours painted their front door bright green.",
    "The doctor told him to rest and drink plenty of water.",
    "I would like a table for two near the window.",
    "The garden looks lovely after a week of sunshine.",
    "They are building a new library in the town centre.",
    "Can you help me carry these boxes up the stairs.",
    "The film was long but the ending was worth the wait.",
    "He forgot his umbrella and came home soaking wet.",
    "The baby finally fell asleep after her evening bath.",
    "We need eggs, butter and flour to bake the cake.",
    "The old bridge was closed for repairs all summer.",
    "Write your name at the top of every page.",
    "The birds sing loudly outside my window at dawn.",
    "She called her mother to say that she was safe.",
    "The museum is free to visit on the first Sunday.",
]

CHARACTERS = [("Mary", "Mary"), ("Mike", "Mike"), ("Sam", "Sam"), ("Marilyn", "Mary")]


def words(text):
    return re.findall(r"[a-z']+", text.lower())


def edit_distance(a, b):
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[len(b)]


def heard(wav, work):
    mono = os.path.join(work, "16k.wav")
    subprocess.run(["sox", wav, "-r", "16000", "-c", "1", "-b", "16", mono], check=True)
    out = subprocess.run(["pocketsphinx_continuous", "-infile", mono, "-logfn", os.devnull],
                         capture_output=True, text=True, check=True).stdout
    return " ".join(out.split())


def seconds(wav):
    with wave.open(wav) as w:
        return w.getnframes() / w.getframerate()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--only", default="")
    parser.add_argument("--speeds", default="1,2")
    parser.add_argument("--engines", default="flite,espeak-ng")
    args = parser.parse_args()
    say = os.path.join(args.build, "parlavo", "parlavo-say")
    ini = configparser.ConfigParser()
    ini.read(os.path.join(os.path.dirname(__file__), "..", "..", "dist", "pv.ini"))
    only = set(filter(None, args.only.split(",")))
    reference = [w for s in SENTENCES for w in words(s)]
    print(f"{len(SENTENCES)} sentences, {len(reference)} words")
    print(f"{'character':10} {'engine':10} {'speed':>6} {'pitch':>6} {'WER':>6} "
          f"{'length':>7} {'faster':>6}")
    with tempfile.TemporaryDirectory() as work:
        text = os.path.join(work, "text.txt")
        with open(text, "w") as f:
            f.write("\n".join(SENTENCES) + "\n")
        for name, mode in CHARACTERS:
            if only and name not in only:
                continue
            speed = int(ini[name]["DefSpeed"])
            pitch = int(ini[name]["DefPitch"])
            def speak(factor, engine):
                wav = os.path.join(work, "out.wav")
                subprocess.run([say, "--mode", mode, "--speed", str(speed * factor),
                                "--default-speed", str(speed), "--pitch", str(pitch),
                                "--engine", engine, "--wav", wav, text], check=True)
                return wav

            lengths = {engine: seconds(speak(1, engine)) for engine in args.engines.split(",")}
            for factor in (int(x) for x in args.speeds.split(",")):
                for engine in args.engines.split(","):
                    wav = speak(factor, engine)
                    length = seconds(wav)
                    hypothesis = words(heard(wav, work))
                    wer = edit_distance(reference, hypothesis) / len(reference)
                    print(f"{name:10} {engine:10} {speed * factor:6} {pitch:6} {wer:6.1%} "
                          f"{length:6.1f}s {lengths[engine] / length:5.2f}x", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
