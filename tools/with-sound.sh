#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with a private PulseAudio sound server of its own, playing
# into a null sink, so that the sound-device output is tested on machines
# without sound hardware or a desktop session. The server lives in a fresh
# temporary folder and ends with the command.
set -euo pipefail
run=$(mktemp -d "${TMPDIR:-/tmp}/pv-sound.XXXXXX")
chmod 700 "$run"
cleanup() {
  if [ -f "$run/pid" ]; then kill "$(cat "$run/pid")" 2>/dev/null || true; fi
  rm -rf "$run"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$run" PULSE_RUNTIME_PATH="$run/pulse" HOME="${HOME:-$run}"
export PULSE_SERVER="unix:$run/pulse/native"
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
  --system=false -n --load="module-native-protocol-unix socket=$run/pulse/native" \
  --load="module-null-sink sink_name=pv_null" --load="module-always-sink" \
  >"$run/log" 2>&1 &
echo $! >"$run/pid"
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  echo "with-sound: the sound server did not start:" >&2
  cat "$run/log" >&2
  exit 1
fi
pactl set-default-sink pv_null >/dev/null
export PV_SOUND_SERVER_REQUIRED=1
"$@"
