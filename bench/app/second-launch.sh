#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time from the start of `Parlavo2000 -clip` (a second launch handing the
# clipboard to the running instance) to the first sound of the running
# instance, side by side with espeak-ng speaking the same text from its own
# start, in one recording of the sound server's monitor.
#
#   bench/app/second-launch.sh PARLAVO2000 [MONITOR-SOURCE] [ROUNDS]
#
# Needs an X display (xvfb-run is enough), a running PulseAudio (a null sink
# is enough: its monitor is recorded), xclip, parec and python3. The first
# instance is started here on a fresh copy of the program's folder and ended
# at the end. Goal: the second launch within 4 times espeak-ng's own start.
set -euo pipefail
program=${1:?usage: second-launch.sh PARLAVO2000 [MONITOR-SOURCE] [ROUNDS]}
source=${2:-$(pactl get-default-sink).monitor}
rounds=${3:-15}
sentence="The quick brown fox jumps over the lazy dog, and then it rests."
work=$(mktemp -d)
first=
clip=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null
  # xclip serves the clipboard until it is ended.
  [ -n "$clip" ] && kill "$clip" 2>/dev/null && wait "$clip" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Stamped by the shell itself: a process started for each stamp would add its
# own start to every launch.
# Without a command substitution, which forks.
stamp() { echo "$1 ${EPOCHREALTIME/,/.}" >>"$work/launches"; }

# The program's own folder, copied so that its settings stay untouched; the
# instances meet in a private runtime folder (the sound server is named
# explicitly, since it is found through the runtime folder by default).
cp -r "$(dirname "$program")" "$work/app"
export PULSE_SERVER=${PULSE_SERVER:-unix:${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native}
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run
app="$work/app/$(basename "$program")"

# In the foreground of its own job (-quiet), away from the caller's output:
# a pipeline through this script ends when the script does.
printf '%s' "$sentence" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
clip=$!
"$app" >"$work/first.log" 2>&1 &
first=$!
for _ in $(seq 100); do [ -S "$work/run/Parlavo 2000" ] && break; sleep 0.1; done
sleep 2

parec -d "$source" --format=s16le --rate=22050 --channels=1 --latency-msec=5 >"$work/rec.raw" &
recorder=$!
sleep 1
# One unmeasured round of each: the first streams after the recorder starts
# can wait for the server to settle.
"$app" -clip
espeak-ng "warm up"
sleep 5
: >"$work/launches"
run_parlavo() {
  stamp Parlavo2000-clip
  "$app" -clip
  sleep 5 # the sentence is read to its end
}
run_espeak() {
  stamp espeak-ng
  espeak-ng "$sentence"
  sleep 0.7
}
# Which one goes first alternates, so that a drift of the recording's clock
# favours neither.
for round in $(seq "$rounds"); do
  if ((round % 2)); then run_parlavo; run_espeak; else run_espeak; run_parlavo; fi
done
stop=${EPOCHREALTIME/,/.}
kill "$recorder"
wait "$recorder" 2>/dev/null || true

python3 "$(dirname "$0")/../support/first_sound.py" "$work/rec.raw" "$work/launches" "$stop" 300 Parlavo2000-clip espeak-ng 4
