#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""CPU of reading a document in three languages against reading it in one.

Runs parlavo-say with the compact voices into a WAV file, the mixed document
with --lang auto (detection, three voices) and the same document with
--lang en (one voice), several times each, and prints the median CPU time
(user + system) of each, per run and per second of sound made, and their
ratio (goal: the mixed document within 1.1x).

usage: language_cpu.py PARLAVO_SAY [RUNS]
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))


def mixed_document():
    paragraphs = {}
    with open(os.path.join(HERE, "held_out.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or "\t" not in line:
                continue
            code, text = line.rstrip("\n").split("\t", 1)
            paragraphs[code] = text
    return "\n".join(paragraphs[c] for c in ("en", "fr", "de") * 3) + "\n"


def run(say, text_path, wav, lang):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([say, "--engine", "espeak-ng", "--lang", lang, "--wav", wav, text_path],
                   check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    with wave.open(wav) as w:
        seconds = w.getnframes() / w.getframerate()
    return cpu, seconds


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    say = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    with tempfile.TemporaryDirectory() as tmp:
        text_path = os.path.join(tmp, "mixed.txt")
        with open(text_path, "w", encoding="utf-8") as f:
            f.write(mixed_document())
        wav = os.path.join(tmp, "out.wav")
        results = {}
        for lang in ("auto", "en"):
            samples = [run(say, text_path, wav, lang) for _ in range(runs)]
            cpu = statistics.median(s[0] for s in samples)
            seconds = samples[-1][1]
            results[lang] = (cpu, seconds)
            print(f"--lang {lang:4}: CPU {cpu * 1000:7.0f} ms for {seconds:6.1f} s of sound "
                  f"({cpu * 1000 / seconds:5.1f} ms per second of sound)")
        (a_cpu, a_s), (e_cpu, e_s) = results["auto"], results["en"]
        print(f"ratio mixed/one language: {a_cpu / e_cpu:.2f}x per run, "
              f"{(a_cpu / a_s) / (e_cpu / e_s):.2f}x per second of sound (goal 1.1x)")


if __name__ == "__main__":
    main()
