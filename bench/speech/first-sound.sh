#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time to first sound of parlavo-say and of espeak-ng speaking the same
# sentence, side by side in one recording of the sound server's monitor.
#
#   bench/speech/first-sound.sh PARLAVO-SAY [MONITOR-SOURCE] [ROUNDS]
#
# Needs a running PulseAudio (a null sink is enough: its monitor is
# recorded), parec and python3. Each launch time is taken just before the
# program starts; the recording's clock is fixed by its length when it stops
# (samples / rate before the stop), so both programs are measured alike.
set -euo pipefail
say=${1:?usage: first-sound.sh PARLAVO-SAY [MONITOR-SOURCE] [ROUNDS]}
source=${2:-$(pactl get-default-sink).monitor}
rounds=${3:-3}
sentence="The quick brown fox jumps over the lazy dog, and then it rests."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now() { python3 -c 'import time; print(time.monotonic())'; }

parec -d "$source" --format=s16le --rate=22050 --channels=1 --latency-msec=5 >"$work/rec.raw" &
recorder=$!
sleep 1
# One unmeasured round of each: the first streams after the recorder starts
# can wait for the server to settle.
echo "warm up" | "$say"
espeak-ng "warm up"
sleep 0.7
: >"$work/launches"
run_say() {
  echo "parlavo-say $(now)" >>"$work/launches"
  echo "$sentence" | "$say"
  sleep 0.7
}
run_espeak() {
  echo "espeak-ng $(now)" >>"$work/launches"
  espeak-ng "$sentence"
  sleep 0.7
}
# Which one goes first alternates, so that a drift of the recording's clock
# favours neither.
for round in $(seq "$rounds"); do
  if ((round % 2)); then run_say; run_espeak; else run_espeak; run_say; fi
done
stop=$(now)
kill "$recorder"
wait "$recorder" 2>/dev/null || true

python3 - "$work/rec.raw" "$work/launches" "$stop" <<'PY'
import array, sys
rate = 22050
samples = array.array('h')
with open(sys.argv[1], 'rb') as f:
    samples.frombytes(f.read())
stop = float(sys.argv[3])
start = stop - len(samples) / rate
results = {}
for line in open(sys.argv[2]):
    name, at = line.split()
    first = max(0, int((float(at) - start) * rate))
    onset = next((i for i in range(first, len(samples)) if abs(samples[i]) > 1000), None)
    ms = (onset / rate + start - float(at)) * 1000 if onset is not None else float('nan')
    results.setdefault(name, []).append(ms)
for name, values in results.items():
    print(f"{name:12s} first sound after launch: " + " ".join(f"{v:6.1f}" for v in values) +
          f"  ms (min {min(values):.1f}, mean {sum(values) / len(values):.1f}, "
          f"max {max(values):.1f})")
PY
