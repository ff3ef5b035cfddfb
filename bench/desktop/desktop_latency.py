#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How fast the desktop's ways into the program answer, heard on a private
sound server's null sink, in a private desktop (Xvfb, session bus) of the
end-to-end tests:

- pause: from an MPRIS PlayPause call (what a media key sends) to the voice
  stopping, against stopping an `espeak-ng` reading the same text (SIGSTOP:
  what is already with the sound server still plays);
- first sound: a second launch with -sel against one with -clip, the same
  text owned by xclip in the primary selection and the clipboard, and
  against `espeak-ng` started for the text.

Usage: desktop_latency.py --program build/parlavo/Parlavo2000 [--rounds 7]
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "..", "tests", "e2e")
sys.path.insert(0, E2E)

from pve2e.desktop import Desktop, wait_until  # noqa: E402
from pve2e.sound import RATE, Recording  # noqa: E402

STEP = 0.005     # seconds per loudness window
SILENT = 300     # peak below this (of 32768) is silence
QUIET_FOR = 0.2  # the voice has stopped once this long is silent
TEXT = "Reading aloud goes on and on until the media key is pressed. " * 40
SHORT = "The selected words are read at once."


def windows(samples, start):
    step = int(RATE * STEP)
    i = int(start * RATE)
    while i + step <= len(samples):
        yield i / RATE, max(abs(s) for s in samples[i:i + step])
        i += step


def stop_after(heard, t0):
    """The moment sound ends (for QUIET_FOR) at or after t0."""
    quiet_since = None
    for at, peak in windows(heard.samples, t0):
        if peak < SILENT:
            quiet_since = at if quiet_since is None else quiet_since
            if at - quiet_since >= QUIET_FOR:
                return quiet_since
        else:
            quiet_since = None
    return None


def first_after(heard, t0):
    for at, peak in windows(heard.samples, t0):
        if peak >= SILENT:
            return at
    return None


class Ctx:
    def __init__(self, env, artefacts):
        self.env = env
        self.artefacts = artefacts


_bus = None


def play_pause(env):
    """The call a media key makes, sent from this process (no process is
    started between the time stamp and the call)."""
    global _bus
    from gi.repository import Gio
    if _bus is None:
        _bus = Gio.DBusConnection.new_for_address_sync(
            env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    _bus.call_sync("org.mpris.MediaPlayer2.Parlavo2000", "/org/mpris/MediaPlayer2",
                   "org.mpris.MediaPlayer2.Player", "PlayPause", None, None,
                   Gio.DBusCallFlags.NONE, 5000, None)


def status(env):
    return subprocess.run(["playerctl", "-p", "Parlavo2000", "status"], env=env,
                          capture_output=True, text=True).stdout.strip()


def own(env, selection, text):
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", selection], env=env,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    owner.stdin.write(text.encode())
    owner.stdin.close()
    time.sleep(0.3)
    return owner


def median_ms(values):
    values = [v for v in values if v is not None]
    return (statistics.median(values) * 1000, len(values)) if values else (float("nan"), 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--shipped", default=os.path.join(HERE, "..", "..", "dist"))
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    artefacts = tempfile.mkdtemp(prefix="pv-desktop-bench-")
    with Desktop(artefacts) as desktop:
        env = desktop.full_env()
        os.environ.update({"PVE2E_PROGRAM": os.path.abspath(args.program),
                           "PVE2E_SHIPPED": os.path.abspath(args.shipped),
                           "PVE2E_ARTEFACTS": artefacts})
        os.environ.update(env)
        from pve2e.child import Context
        from pve2e.program import Program
        ctx = Context()
        program = Program(ctx)
        document = program.path("MyReadings", "long.txt")
        with open(document, "w") as f:
            f.write(TEXT)
        program.start(document)
        program.window()
        wait_until("the reading", lambda: status(ctx.env) == "Playing", 30, 0.05)

        ours, anchor, sel, clip, espeak_first = [], [], [], [], []
        for _ in range(args.rounds):
            # Pause: ours, the long document reading.
            recording = Recording(Ctx(ctx.env, artefacts), "pause").start()
            time.sleep(1.0)
            t0 = recording.now()
            play_pause(ctx.env)
            time.sleep(0.8)
            heard = recording.stop()
            end = stop_after(heard, t0)
            ours.append(None if end is None else end - t0)
            # Pause: espeak-ng stopped, while ours is paused.
            espeak = subprocess.Popen(["espeak-ng", TEXT], env=ctx.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            recording = Recording(Ctx(ctx.env, artefacts), "anchor").start()
            time.sleep(1.5)
            t0 = recording.now()
            espeak.send_signal(signal.SIGSTOP)
            time.sleep(0.8)
            heard = recording.stop()
            end = stop_after(heard, t0)
            anchor.append(None if end is None else end - t0)
            espeak.kill()
            espeak.wait()
            play_pause(ctx.env)  # ours resumes for the next round
            wait_until("the reading", lambda: status(ctx.env) == "Playing", 10, 0.05)
        play_pause(ctx.env)
        wait_until("the reading paused", lambda: status(ctx.env) == "Paused", 10, 0.05)

        stop = ["dbus-send", "--session", "--type=method_call",
                "--dest=org.mpris.MediaPlayer2.Parlavo2000", "/org/mpris/MediaPlayer2",
                "org.mpris.MediaPlayer2.Player.Stop"]
        owners = [own(ctx.env, "primary", SHORT), own(ctx.env, "clipboard", SHORT)]
        try:
            for _ in range(args.rounds):
                for option, into in (("-sel", sel), ("-clip", clip)):
                    subprocess.run(stop, env=ctx.env, check=True)
                    time.sleep(0.8)
                    recording = Recording(Ctx(ctx.env, artefacts), "first").start()
                    t0 = recording.now()
                    program.launch_again(option)
                    time.sleep(1.5)
                    heard = recording.stop()
                    start = first_after(heard, t0)
                    into.append(None if start is None else start - t0)
                subprocess.run(stop, env=ctx.env, check=True)
                time.sleep(0.8)
                recording = Recording(Ctx(ctx.env, artefacts), "espeak").start()
                t0 = recording.now()
                subprocess.run(["espeak-ng", SHORT], env=ctx.env)
                heard = recording.stop()
                start = first_after(heard, t0)
                espeak_first.append(None if start is None else start - t0)
        finally:
            for owner in owners:
                owner.terminate()
                owner.wait()
        program.stop()

    rows = [("PlayPause to the voice stopping", ours, anchor, "espeak-ng SIGSTOP"),
            ("-sel to first sound", sel, clip, "-clip"),
            ("-sel to first sound", sel, espeak_first, "espeak-ng")]
    print(f"{'measure':36} {'ours ms':>9} {'anchor ms':>10} {'ratio':>6}  anchor")
    for what, a, b, name in rows:
        ma, na = median_ms(a)
        mb, nb = median_ms(b)
        ratio = ma / mb if mb else float("nan")
        print(f"{what:36} {ma:9.1f} {mb:10.1f} {ratio:6.2f}  {name} "
              f"(rounds {na}/{nb})")
    print("all (ms):", {"pause": ours, "espeak-stop": anchor, "sel": sel, "clip": clip,
                        "espeak-first": espeak_first})


if __name__ == "__main__":
    main()
