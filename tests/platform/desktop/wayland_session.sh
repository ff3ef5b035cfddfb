#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a native Wayland client, in a headless Weston of its own:
# it starts, shows its window (the compositor is asked for a toplevel
# titled "Parlavo 2000" and given a drawn buffer), reads the document it is
# handed (the media player on the session bus says Playing, with the
# document's text as title), and a second launch hands its document over
# (it ends with status 0 and the running program reads the new one).
# Run inside a private session bus (dbus-run-session) with a sound server.
# Usage: wayland_session.sh PROGRAM SHIPPED_FOLDER
set -u
program=$1
shipped=$2
python=${3:-}
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; [ -f "$work/weston.log" ] && tail -20 "$work/weston.log"; exit 1; }

command -v weston >/dev/null || skip "weston is not installed (Debian package weston)"
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
  skip "Qt's wayland platform is not installed (Debian package qt6-wayland)"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no private session bus: run under dbus-run-session"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  [ -n "${PV_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home
unset DISPLAY

weston --backend=headless-backend.so --socket=pv-wayland --idle-time=0 \
  >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pv-wayland" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/pv-wayland" ] ||
  skip "the headless compositor did not start: $(tail -3 "$work/weston.log" | tr '\n' ' ')"
export WAYLAND_DISPLAY=pv-wayland QT_QPA_PLATFORM=wayland

# A program folder of its own: the program, its modules, the shipped files.
app=$work/app
mkdir -p "$app/MyReadings"
cp -r "$shipped"/. "$app"/
cp "$program" "$app"/
cp "$(dirname "$program")"/parlavo-*.so "$app"/ 2>/dev/null
first="Wayland reads the first document. $(printf 'And on it goes. %.0s' $(seq 30))"
second="The second launch hands this one over. $(printf 'And on it goes. %.0s' $(seq 30))"
printf '%s' "$first" >"$app/MyReadings/first.txt"
printf '%s' "$second" >"$app/MyReadings/second.txt"

property() { # INTERFACE NAME: the player's property as dbus-send prints it
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.Parlavo2000 \
    /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Get "string:$1" "string:$2" 2>/dev/null
}
wait_for() { # WHAT SECONDS COMMAND...: until the command succeeds
  local what=$1 seconds=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  fail "$what within $seconds s"
}
playing() { property org.mpris.MediaPlayer2.Player PlaybackStatus | grep -q '"Playing"'; }
titled() { property org.mpris.MediaPlayer2.Player Metadata | grep -q "$1"; }

# The desktop's tray as a panel offers it on the bus (StatusNotifierItem, as
# Qt uses it on Wayland): a watcher with a host that records each item.
tray=$work/tray-items
if [ -n "$python" ]; then
  "$python" "$(dirname "$0")/tray_watcher.py" "$tray" >"$work/tray.log" 2>&1 &
  pids+=($!)
  wait_for "the tray's watcher" 10 grep -q ready "$work/tray.log"
fi

(cd "$app" && WAYLAND_DEBUG=client exec ./Parlavo2000 MyReadings/first.txt) \
  >"$work/program.log" 2>&1 &
pids+=($!)

shown() {
  grep -q 'xdg_toplevel@[0-9]*\.set_title("Parlavo 2000")' "$work/program.log" &&
    grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$work/program.log"
}
wait_for "the window shown" 30 shown
[ -z "$python" ] || wait_for "the tray icon registered with the watcher" 10 test -s "$tray"
wait_for "the first document read" 30 playing
wait_for "the first document's title" 10 titled "Wayland reads the first document"

(cd "$app" && timeout 30 ./Parlavo2000 MyReadings/second.txt) >"$work/second.log" 2>&1
code=$?
[ "$code" = 0 ] || fail "the second launch ended with status $code: $(cat "$work/second.log")"
wait_for "the handed-over document read" 20 titled "The second launch hands this one over"
wait_for "the handed-over document playing" 10 playing
kill -0 "${pids[1]}" 2>/dev/null || fail "the program ended"
echo "passed: window shown${python:+, tray icon registered}, document read, second launch handed over on Wayland"
