#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""First sound after each launch, from a recording of the sound server's
monitor and a list of launches ("name time" per line).

usage: first_sound.py RECORDING.raw LAUNCHES STOP_TIME THRESHOLD [NAME OTHER GOAL]

The recording is 22050 Hz mono signed 16-bit and ends at STOP_TIME. With
NAME, OTHER and GOAL it also prints the ratio of NAME's mean to OTHER's.

The recording's clock drifts against the system's by a few ms a minute, which
over a run is more than the difference measured. The drift is taken out: one
straight line over the launch times, common to all programs (each keeps its
own level), fitted by least squares; the values printed are those at the
run's start.
"""
import array
import sys

RATE = 22050


def common_slope(results):
    """ms per second of one line through every program's (time, ms) points,
    each program about its own mean."""
    num = den = 0.0
    for runs in results.values():
        runs = [(at, ms) for at, ms in runs if ms == ms]
        if len(runs) < 2:
            continue
        mean_at = sum(at for at, _ in runs) / len(runs)
        mean_ms = sum(ms for _, ms in runs) / len(runs)
        num += sum((at - mean_at) * (ms - mean_ms) for at, ms in runs)
        den += sum((at - mean_at) ** 2 for at, _ in runs)
    return num / den if den else 0.0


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
        results.setdefault(name, []).append((float(at), ms))
    drift = common_slope(results)
    begin = min(at for runs in results.values() for at, _ in runs)
    print(f"drift of the recording's clock: {drift * 60:+.1f} ms a minute (taken out)")
    results = {name: [ms - drift * (at - begin) for at, ms in runs]
               for name, runs in results.items()}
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
