#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time to first sound of parlavo-say and of espeak-ng speaking the same
# sentence, side by side in one recording of the sound server's monitor.
#
#   bench/speech/first-sound.sh PARLAVO-SAY [MONITOR-SOURCE] [ROUNDS] [ARGUMENT...]
#
# The ARGUMENTs go to parlavo-say (--engine espeak-ng, for one).
# Needs a running PulseAudio (a null sink is enough: its monitor is
# recorded), parec and python3. Each launch time is taken by the shell just
# before the program starts; the recording's clock is fixed by its length when it stops
# (samples / rate before the stop), so both programs are measured alike.
set -euo pipefail
say=${1:?usage: first-sound.sh PARLAVO-SAY [MONITOR-SOURCE] [ROUNDS]}
source=${2:-$(pactl get-default-sink).monitor}
rounds=${3:-15}
shift $(($# < 3 ? $# : 3))
sentence="The quick brown fox jumps over the lazy dog, and then it rests."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Stamped by the shell itself: a process started for each stamp would add its
# own start to every launch.
# Without a command substitution, which forks.
stamp() { echo "$1 ${EPOCHREALTIME/,/.}" >>"$work/launches"; }

parec -d "$source" --format=s16le --rate=22050 --channels=1 --latency-msec=5 >"$work/rec.raw" &
recorder=$!
sleep 1
# One unmeasured round of each: the first streams after the recorder starts
# can wait for the server to settle.
echo "warm up" | "$say" "$@"
espeak-ng "warm up"
sleep 0.7
: >"$work/launches"
run_say() {
  stamp parlavo-say
  echo "$sentence" | "$say" "$@"
  sleep 0.7
}
run_espeak() {
  stamp espeak-ng
  espeak-ng "$sentence"
  sleep 0.7
}
# Which one goes first alternates, so that a drift of the recording's clock
# favours neither.
for round in $(seq "$rounds"); do
  if ((round % 2)); then run_say; run_espeak; else run_espeak; run_say; fi
done
stop=${EPOCHREALTIME/,/.}
kill "$recorder"
wait "$recorder" 2>/dev/null || true

python3 "$(dirname "$0")/../support/first_sound.py" "$work/rec.raw" "$work/launches" "$stop" 1000
