#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""First sound after each launch, from a recording of the sound server's
monitor and a list of launches ("name time" per line).

usage: first_sound.py RECORDING.raw LAUNCHES STOP_TIME THRESHOLD [NAME OTHER GOAL]

The recording is 22050 Hz mono signed 16-bit and ends at STOP_TIME. With
NAME, OTHER and GOAL it also prints the ratio of NAME's mean to OTHER's.
"""
import array
import sys

RATE = 22050


def main(argv):
    samples = array.array('h')
    with open(argv[1], 'rb') as f:
        samples.frombytes(f.read())
    stop = float(argv[3])
    threshold = int(argv[4])
    start = stop - len(samples) / RATE
    results = {}
    for line in open(argv[2]):
        name, at = line.split()
        first = max(0, int((float(at) - start) * RATE))
        onset = next((i for i in range(first, len(samples)) if abs(samples[i]) > threshold), None)
        ms = (onset / RATE + start - float(at)) * 1000 if onset is not None else float('nan')
        results.setdefault(name, []).append(ms)
    width = max(len(name) for name in results)
    for name, values in results.items():
        print(f"{name:{width}s} first sound after launch: " + " ".join(f"{v:6.1f}" for v in values) +
              f"  ms (min {min(values):.1f}, mean {sum(values) / len(values):.1f}, "
              f"max {max(values):.1f})")
    if len(argv) > 7:
        mean = {k: sum(v) / len(v) for k, v in results.items()}
        print(f"{argv[5]} / {argv[6]}: {mean[argv[5]] / mean[argv[6]]:.2f} (goal: at most {argv[7]})")


if __name__ == '__main__':
    main(sys.argv)
