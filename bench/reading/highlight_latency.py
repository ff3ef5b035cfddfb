#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How late the highlight is, as the user sees and hears it.

Starts the program in a private desktop of the end-to-end tests (Xvfb on a
display it picks itself, a session bus, a PulseAudio server with a null
sink), types a short text of words parted by pauses into the editor and
presses Play, for each character at the slowest and the fastest speed of
its range. Meanwhile it records the null sink's monitor and watches the
main window's pixels change in the X server (the DAMAGE extension), both
stamped on one clock. Each word's onset is found in the recorded sound (the
first loud 5 ms after a silence), and its highlight is the first change of
the window after which the word's first letter shows other pixels than
before Play. Prints, per reading, the highlight's lateness against the
onset: mean, worst, and how many highlights came before the word was heard.

    bench/reading/highlight_latency.py --program build/parlavo/Parlavo2000 \
        [--only Mary,Sam] [--rounds 1]

Needs Xvfb, dbus-daemon, pulseaudio, parec and python3-xlib.
"""

import argparse
import configparser
import os
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
E2E = os.path.join(SOURCE, "tests", "e2e")

WORDS = ["Seven", "quiet", "rivers", "carry", "silver", "boats", "toward", "the", "morning",
         "harbour"]
PAUSE_MS = 500
RATE = 16000
CHARACTERS = ["Mary", "Mike", "Sam", "Marilyn"]


def text():
    return f" \\Pau={PAUSE_MS}\\ ".join(WORDS)


# -- the sound ---------------------------------------------------------------

class Recorder:
    """The monitor of the null sink, with the clock time of sample 0: each
    block arrives after it was captured, so that time is the earliest of
    (arrival - samples so far / rate) over all blocks."""

    def __init__(self, env, sink):
        self.proc = subprocess.Popen(
            ["parec", f"--device={sink}.monitor", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=5"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        self.data = bytearray()
        self.zero = float("inf")
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            block = os.read(fd, 4096)
            now = time.monotonic()
            if not block:
                return
            self.data += block
            self.zero = min(self.zero, now - (len(self.data) // 2) / RATE)

    def started(self):
        return len(self.data) > 0

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=5)
        self.thread.join(timeout=5)
        n = len(self.data) // 2
        return [int.from_bytes(self.data[2 * i:2 * i + 2], "little", signed=True)
                for i in range(n)]


def onsets(samples, quiet_ms=300):
    """Sample indexes of the first 5 ms frame louder than -34 dB of the
    loudest after `quiet_ms` of quieter ones: the first sound of a word, a
    fricative's hiss or a stop's burst (the null sink's silence is zeros)."""
    frame = RATE // 200
    loudest = max((abs(v) for v in samples), default=0)
    found, quiet = [], quiet_ms  # the recording starts quiet
    for at in range(0, len(samples) - frame + 1, frame):
        if max(abs(v) for v in samples[at:at + frame]) > loudest * 0.02:
            if quiet * 5 >= quiet_ms:
                found.append(at)
            quiet = 0
        else:
            quiet += 1
    return found


# -- the pixels --------------------------------------------------------------

class Watcher:
    """The main window's changes in the X server: for each word, the clock
    time of the first change after which its first letter looks other than
    it did before Play."""

    def __init__(self, display_name, boxes):
        from Xlib import X, display
        from Xlib.ext import damage
        self.X = X
        self.display = display.Display(display_name)
        self.display.damage_query_version()
        root = self.display.screen().root
        self.window = self._main_window(root, boxes[0])
        origin = self.window.translate_coords(root, 0, 0)
        # Screen coordinates into the window's.
        self.boxes = [(x + origin.x, y + origin.y, w, h) for x, y, w, h in boxes]
        self.before = [self._pixels(box) for box in self.boxes]
        self.seen = []  # clock time of each word's highlight, in order
        self.changes = 0
        self.missed = 0  # highlights found by looking, not by a damage event
        self.damage = self.window.damage_create(damage.DamageReportRawRectangles)
        self.display.sync()
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def _main_window(self, root, box):
        x, y = box[0] + box[2] // 2, box[1] + box[3] // 2
        best = None
        for child in root.query_tree().children:
            try:
                g = child.get_geometry()
                attrs = child.get_attributes()
            except Exception:
                continue
            if attrs.map_state != self.X.IsViewable:
                continue
            if g.x <= x < g.x + g.width and g.y <= y < g.y + g.height:
                best = child  # the topmost holding the editor's first letter
        if best is None:
            raise RuntimeError("no window holds the editor")
        return best

    def _pixels(self, box):
        x, y, w, h = box
        return self.window.get_image(x, y, w, h, self.X.ZPixmap, 0xFFFFFFFF).data

    def _changed(self, i):
        now, before = self._pixels(self.boxes[i]), self.before[i]
        differ = sum(1 for a, b in zip(now[0::4], before[0::4]) if a != b)
        return differ * 4 > len(now) // 4

    def _watch(self):
        idle = 0
        while not self.done.is_set() and len(self.seen) < len(self.boxes):
            if not self.display.pending_events():
                time.sleep(0.0005)
                idle += 1
                # A change the damage events did not show (drawn after the
                # last one was looked at) is found by looking again.
                if idle % 10 == 0 and self._changed(len(self.seen)):
                    self.seen.append(time.monotonic())
                    self.missed += 1
                continue
            idle = 0
            stamp = time.monotonic()
            while self.display.pending_events():
                self.display.next_event()
                self.changes += 1
            # Every word shown changed by now, in order.
            while len(self.seen) < len(self.boxes) and self._changed(len(self.seen)):
                self.seen.append(stamp)

    def stop(self):
        self.done.set()
        self.thread.join(timeout=5)
        return self.seen


# -- one reading ---------------------------------------------------------------

def read_once(ctx, character, speed):
    from pve2e import ui
    from pve2e.desktop import SINK, wait_until
    from pve2e.program import Program

    program = Program(ctx)
    ini = configparser.RawConfigParser(strict=False, interpolation=None)
    ini.optionxform = str
    ini.read(program.path("pv.ini"), encoding="latin-1")
    ini["Current"]["cName"] = character
    ini[character]["cSpeed"] = str(speed)
    # In English: ten words are too few to tell their language by.
    ini[character]["Language"] = "en"
    if not ini.has_section("Reading"):
        ini.add_section("Reading")
    ini["Reading"]["SentenceHighlight"] = "0"  # only the word's highlight changes
    with open(program.path("pv.ini"), "w", encoding="latin-1", newline="\r\n") as f:
        ini.write(f, space_around_delimiters=False)
    program.start()
    try:
        window = program.window()
        editor = ui.editor(window)
        typed = text()
        ui.replace_text(editor, typed)
        from gi.repository import Atspi
        starts = []
        at = 0
        for word in WORDS:
            at = typed.index(word, at)
            starts.append(at)
            at += len(word)
        boxes = []
        for start in starts:
            r = Atspi.Text.get_character_extents(editor, start, Atspi.CoordType.SCREEN)
            # Inside the letter's box, clear of the caret at its left edge.
            boxes.append((r.x + 2, r.y + 1, max(r.width - 3, 2), max(r.height - 2, 2)))
        ui.key("ctrl+End")
        time.sleep(0.8)  # the caret's blink settles into the baseline's place
        watcher = Watcher(ctx.env["DISPLAY"], boxes)
        recorder = Recorder(ctx.env, SINK)
        wait_until("the recording", recorder.started, 10)
        time.sleep(0.3)
        ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play"))
        deadline = time.monotonic() + 60
        while len(watcher.seen) < len(WORDS) and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(1.0)
        seen = watcher.stop()
        if watcher.missed:
            print(f"  ({watcher.missed} highlights found without a damage event)", flush=True)
        samples = recorder.stop()
    finally:
        program.stop()
    heard = [recorder.zero + at / RATE for at in onsets(samples)]
    if len(heard) != len(WORDS) or len(seen) != len(WORDS):
        base = min(heard + seen, default=0)
        return None, (f"{len(heard)} onsets heard, {len(seen)} highlights seen "
                      f"({watcher.changes} changes of the window); heard at "
                      + " ".join(f"{(t - base) * 1000:.0f}" for t in heard) + ", seen at "
                      + " ".join(f"{(t - base) * 1000:.0f}" for t in seen))
    return [(s - h) * 1000 for s, h in zip(seen, heard)], None


class Context:
    """What the end-to-end tests hand a scenario, for the program's start."""

    def __init__(self, program, shipped, artefacts):
        from pve2e.program import make_program_folder
        self._make = make_program_folder
        self.program = program
        self.shipped = shipped
        self.artefacts = artefacts
        self.home = os.environ["HOME"]
        self.env = dict(os.environ)
        self._count = 0

    def fresh_program_folder(self):
        self._count += 1
        return self._make(self.program, self.shipped,
                          os.path.join(os.environ["TMPDIR"], f"app-{self._count}"))

    def program_started(self, program):
        pass


def inside(args):
    sys.path.insert(0, E2E)
    ctx = Context(args.program, args.shipped, args.artefacts)
    shipped = configparser.RawConfigParser(strict=False, interpolation=None)
    shipped.read(os.path.join(args.shipped, "pv.ini"), encoding="latin-1")
    only = set(filter(None, args.only.split(",")))
    print(f"{len(WORDS)} words parted by {PAUSE_MS} ms; lateness of the highlight against "
          f"the word's onset, ms (load {os.getloadavg()[0]:.1f})")
    print(f"{'character':10} {'speed':>5} {'mean':>6} {'worst':>6} {'early':>5}  each")
    for character in CHARACTERS:
        if only and character not in only:
            continue
        for key in args.speeds.split(","):
            speed = int(shipped[character][key])
            for _ in range(args.rounds):
                late, trouble = read_once(ctx, character, speed)
                if late is None:
                    print(f"{character:10} {speed:5} {trouble}", flush=True)
                    continue
                worst = max(late, key=abs)
                early = sum(1 for v in late if v < 0)
                print(f"{character:10} {speed:5} {statistics.mean(late):6.1f} {worst:6.1f} "
                      f"{early:5}  " + " ".join(f"{v:.0f}" for v in late), flush=True)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join("build", "parlavo", "Parlavo2000"))
    parser.add_argument("--shipped", default=os.path.join(SOURCE, "dist"))
    parser.add_argument("--artefacts", default="/tmp/highlight-latency")
    parser.add_argument("--only", default="")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--speeds", default="MinSpeed,MaxSpeed")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    args.shipped = os.path.abspath(args.shipped)
    args.artefacts = os.path.abspath(args.artefacts)
    if args.inside:
        return inside(args)
    os.makedirs(args.artefacts, exist_ok=True)
    sys.path.insert(0, E2E)
    from pve2e.desktop import Desktop
    with Desktop(args.artefacts) as desktop:
        env = desktop.full_env()
        env["PYTHONDONTWRITEBYTECODE"] = "1"
        return subprocess.run([sys.executable, os.path.abspath(__file__), "--inside",
                               "--program", args.program, "--shipped", args.shipped,
                               "--artefacts", args.artefacts, "--only", args.only, "--speeds", args.speeds,
                               "--rounds", str(args.rounds)], env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
