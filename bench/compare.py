#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs each of the program's performance pairings side by side with its
anchor in one run (alternating rounds, medians) and prints a table of ratios.

    bench/compare.py [--build BUILD] [--rounds N] [--only NAME,...]

BUILD is the configured build folder (default: build). Needs Xvfb for the
start-up rows, espeak-ng for the speech rows, unrtf for the document row.
The sound rows (reading aloud, first sound) use the running sound server,
or start a private PulseAudio with a null sink when none answers.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SENTENCES = [
    "The quick brown fox jumps over the lazy dog, and then it rests in the shade.",
    "A reader speaks every word of the text aloud, one clause after another.",
    "When the evening comes, the lamps are lit along the narrow streets of the town.",
    "Numbers such as 1999 and 2024 are read as words; so are dates like May 5.",
    "She asked whether the train would leave on time, but nobody could tell her.",
]


def text_of(size):
    out = []
    n = 0
    while n < size:
        s = SENTENCES[len(out) % len(SENTENCES)]
        out.append(s)
        n += len(s) + 1
    return "\n".join(out) + "\n"


SMALL_RTF = (r"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}}"
             r"{\colortbl;\red255\green0\blue0;\red0\green0\blue128;}"
             "\n" r"\viewkind4\uc1\pard\f0\fs20 Parlavo reads this \b short\b0  letter aloud.\par" "\n"
             r"\pard\f1\fs24\cf1 A second paragraph, in red and \i italics\i0 , with caf\'e9 and na\'efve.\par" "\n"
             r"\pard\cf2\fs20 Line one\line line two\tab after a tab.\par" "\n"
             r"\pard\qc Centred closing words, and a last \ul underlined\ulnone  one.\par" "\n"
             r"\pard\cf0 Yours truly,\par The reader\par" "\n}\n")


def launch(cmd, env=None, stdin=None, stdout=subprocess.DEVNULL):
    """Runs a command and waits for it with wait4, so its usage is its own."""
    errors = tempfile.TemporaryFile()
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdin=subprocess.PIPE if stdin is not None else None,
                            stdout=stdout, stderr=errors)
    if stdin is not None:
        proc.stdin.write(stdin.encode())
        proc.stdin.close()
    out = proc.stdout.read() if stdout == subprocess.PIPE else b""
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    wall = (time.perf_counter() - start) * 1000
    if proc.returncode != 0:
        errors.seek(0)
        raise RuntimeError(f"{' '.join(cmd)} failed ({proc.returncode}): "
                           f"{errors.read().decode(errors='replace')[-500:]}")
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss, out.decode(errors="replace")


def alternate(rounds, a, b):
    """Runs a() and b() `rounds` times each, alternating which goes first."""
    ra, rb = [], []
    for i in range(rounds):
        if i % 2:
            rb.append(b())
            ra.append(a())
        else:
            ra.append(a())
            rb.append(b())
    return ra, rb


def med(values):
    return statistics.median(values)


class Table:
    def __init__(self):
        self.rows = []

    def ratio(self, name, ours, anchor, unit, goal=None):
        """A ratio row; without a goal the row is for information."""
        r = ours / anchor if anchor else float("nan")
        met = "-" if goal is None else ("yes" if r <= goal else "NO")
        self.rows.append((name, f"{ours:.1f} {unit}", f"{anchor:.1f} {unit}", f"{r:.2f}x",
                          "-" if goal is None else f"<= {goal}x", met))

    def rounds(self, name, ours, anchor, unit, goal=None):
        """A ratio row from paired rounds: the medians of each side, and the
        median of the per-round ratios with their range."""
        ratios = sorted(o / a for o, a in zip(ours, anchor) if a)
        r = med(ratios) if ratios else float("nan")
        spread = f" ({ratios[0]:.2f}-{ratios[-1]:.2f})" if ratios else ""
        met = "-" if goal is None else ("yes" if r <= goal else "NO")
        self.rows.append((name, f"{med(ours):.1f} {unit}", f"{med(anchor):.1f} {unit}",
                          f"{r:.2f}x{spread}", "-" if goal is None else f"<= {goal}x", met))

    def diff(self, name, ours, anchor, unit, goal):
        d = ours - anchor
        self.rows.append((name, f"{ours:.1f} {unit}", f"{anchor:.1f} {unit}", f"{d:+.1f} {unit}",
                          f"<= +{goal} {unit}", "yes" if d <= goal else "NO"))

    def skip(self, name, why):
        self.rows.append((name, "-", "-", "-", "-", why))

    def print(self):
        head = ("pairing", "ours", "anchor", "ratio", "goal", "met")
        widths = [max(len(str(r[i])) for r in self.rows + [head]) for i in range(len(head))]
        for row in [head] + self.rows:
            print("  ".join(str(c).ljust(w) for c, w in zip(row, widths)))


class Display:
    """A private virtual display for the start-up rows."""

    def __enter__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


class SoundServer:
    """The running sound server, or a private PulseAudio with a null sink."""

    def __enter__(self):
        self.proc = None
        self.dir = None
        if subprocess.run(["pactl", "info"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            self.env = dict(os.environ)
            return self
        self.dir = tempfile.mkdtemp(prefix="pv-pulse-")
        socket = os.path.join(self.dir, "native")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, PULSE_SERVER="unix:" + socket)
        self.proc = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--system=false", "--exit-idle-time=-1", "-n",
             "--load=module-null-sink", f"--load=module-native-protocol-unix socket={socket}",
             "--use-pid-file=false", "--disable-shm=false"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return self
            time.sleep(0.05)
        raise RuntimeError("no sound server")

    def __exit__(self, *exc):
        if self.proc:
            self.proc.terminate()
            self.proc.wait()
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)


def parse_probe(line):
    return {k: float(v) for k, v in (part.split("=") for part in line.split())}


class SessionBus:
    """A private session bus, as a desktop gives every program."""

    def __enter__(self):
        self.proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.proc.stdout.readline().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def startup(args, table, work):
    """The shipped program against a bare Qt window, both started and timed
    from outside (pv-window-watch): the program's main window is told from
    its splash, which has the same title, by its size."""
    bins = os.path.join(args.build, "bench-bin")
    watch = os.path.join(bins, "pv-window-watch")
    program = os.path.join(args.build, "parlavo")
    folder = os.path.join(work, "program")
    runtime = os.path.join(work, "runtime")
    shipped_ini = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                               "dist", "pv.ini")
    with Display() as display, SessionBus() as bus:
        env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb",
                   DBUS_SESSION_BUS_ADDRESS=bus.address, XDG_RUNTIME_DIR=runtime)
        env.pop("WAYLAND_DISPLAY", None)
        os.makedirs(runtime, mode=0o700, exist_ok=True)

        def main():
            # A fresh copy of the program's folder with the settings as
            # shipped: the build folder's pv.ini is whatever the last run
            # there left.
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(program, folder, ignore=shutil.ignore_patterns(
                "parlavo-say", "pvdoc", "pvdoc-rtf"))
            shutil.copy2(shipped_ini, folder)
            out = launch([watch, "--min-width", "500", "Parlavo 2000", "--",
                          os.path.join(folder, "Parlavo2000")], env=env, stdout=subprocess.PIPE)[3]
            return parse_probe(out.strip().splitlines()[-1])

        def bare(size=None):
            def go():
                e = dict(env, PV_BARE_SIZE=size) if size else env
                out = launch([watch, "Bare window", "--", os.path.join(bins, "pv-startup-bare")],
                             env=e, stdout=subprocess.PIPE)[3]
                return parse_probe(out.strip().splitlines()[-1])
            return go

        bare()()  # warm the caches
        main()
        mains, bares = alternate(args.rounds, main, bare())
        # Memory against the same bare window at the program's window's
        # size: what follows only the window's size (its backing store) is
        # then alike on both sides.
        size = f"{int(med([r['width'] for r in mains]))}x{int(med([r['height'] for r in mains]))}"
        mains2, sized = alternate(args.rounds, main, bare(size))
    col = lambda rows, key, scale=1: [r[key] / scale for r in rows]
    table.rounds("main window mapped", col(mains, "mapped_ms"), col(bares, "mapped_ms"), "ms", 1.5)
    table.rounds("main window start CPU", col(mains, "cpu_ms"), col(bares, "cpu_ms"), "ms", 1.3)
    splash = [r for r in mains if r["splash_ms"] >= 0]
    if splash:
        table.ratio("splash mapped", med(col(splash, "splash_ms")), med(col(bares, "mapped_ms")),
                    "ms", 1.1)
    else:
        table.skip("splash mapped", "no splash seen")
    table.rounds(f"idle memory (RSS), both {size}", col(mains2, "idle_rss_kb", 1024),
                 col(sized, "idle_rss_kb", 1024), "MB", 1.3)
    table.ratio("idle memory (RSS), bare window 640x480", med(col(mains, "idle_rss_kb", 1024)),
                med(col(bares, "idle_rss_kb", 1024)), "MB")
    table.ratio("shared objects mapped", med(col(mains, "objects")), med(col(bares, "objects")), "")


def say_wav(args, table, work):
    say = os.path.join(args.build, "parlavo", "parlavo-say")
    text = os.path.join(work, "text.txt")
    with open(text, "w") as f:
        f.write(text_of(args.wav_text))
    ours = lambda: launch([say, "--wav", os.path.join(work, "a.wav"), text])[1]
    anchor = lambda: launch(["espeak-ng", "-w", os.path.join(work, "b.wav"), "-f", text])[1]
    a, b = alternate(args.rounds, ours, anchor)
    table.ratio(f"parlavo-say --wav CPU ({args.wav_text // 1000} KB)", med(a), med(b), "ms", 1.1)


def srt_starts(path):
    """The start of each SRT cue, in seconds."""
    starts = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if " --> " in line:
                h, m, rest = line.split(" --> ")[0].split(":")
                starts.append(int(h) * 3600 + int(m) * 60 + float(rest.replace(",", ".")))
    return starts


def onsets(wav, silence_ms=120, frame_ms=5):
    """Where speech starts after a pause in a 16-bit mono WAV file, in
    seconds: the first frame loud enough after `silence_ms` of quiet ones."""
    import array
    import wave
    with wave.open(wav) as w:
        rate = w.getframerate()
        samples = array.array("h", w.readframes(w.getnframes()))
    step = rate * frame_ms // 1000
    found, quiet = [], silence_ms
    for i in range(0, len(samples) - step, step):
        frame = samples[i:i + step]
        loud = max(abs(min(frame)), max(frame)) > 1000
        if loud and quiet >= silence_ms:
            found.append(i / rate)
        quiet = 0 if loud else quiet + frame_ms
    return found


def say_out(args, table, work):
    """Saving as FLAC and MP3 against espeak-ng piped into the reference
    encoders; memory from a small to a large text; cue starts against the
    onsets found in the sound."""
    say = os.path.join(args.build, "parlavo", "parlavo-say")
    text = os.path.join(work, "out.txt")
    with open(text, "w") as f:
        f.write(text_of(args.wav_text))
    kb = args.wav_text // 1000
    flac = os.path.join(work, "a.flac")
    mp3 = os.path.join(work, "a.mp3")
    pairs = [
        ("FLAC", [say, "--out", flac, text],
         f"espeak-ng --stdout -f {text} | flac -s -f --ignore-chunk-sizes -o {work}/b.flac -"),
        ("MP3", [say, "--out", mp3, text],
         f"espeak-ng --stdout -f {text} | lame --quiet -b 48 - {work}/b.mp3"),
    ]
    for kind, ours_cmd, anchor_cmd in pairs:
        ours = lambda: launch(ours_cmd)
        anchor = lambda: launch(["sh", "-c", anchor_cmd])
        a, b = alternate(args.rounds, ours, anchor)
        table.ratio(f"parlavo-say --out {kind} CPU ({kb} KB)", med([r[1] for r in a]),
                    med([r[1] for r in b]), "ms", 1.1)
        sound_s = float(subprocess.run(["soxi", "-D", flac], capture_output=True,
                                       text=True).stdout or 0)
        wall = med([r[0] for r in a]) / 1000
        table.rows.append((f"  {kind}: times faster than real time", f"{sound_s / wall:.0f}x",
                           "-", "-", "-", "-"))
    # Memory: the sound is never held, so a text a hundred times larger
    # needs about the same.
    rss = []
    for size in (args.wav_text, args.mem_text):
        big = os.path.join(work, f"mem{size}.txt")
        with open(big, "w") as f:
            f.write(text_of(size))
        rss.append(launch([say, "--out", os.path.join(work, "m.flac"), big])[2] / 1024)
    table.ratio(f"peak memory, {args.mem_text // 1000} KB vs {kb} KB of text", rss[1], rss[0],
                "MB", 1.3)
    # Cue timing: each cue starts when its first word is heard.
    wav = os.path.join(work, "cues.wav")
    cue_text = os.path.join(work, "cues.txt")
    with open(cue_text, "w") as f:
        f.write(text_of(3000))
    launch([say, "--out", wav, "--subtitles", "srt", cue_text])
    heard = onsets(wav)
    gaps = [min(abs(t - o) for o in heard) * 1000 for t in srt_starts(os.path.join(work, "cues.srt"))]
    table.rows.append(("cue start vs heard onset (median / max)",
                       f"{med(gaps):.0f} / {max(gaps):.0f} ms", "-", "-", "<= 30 ms",
                       "yes" if max(gaps) <= 30 else "NO"))


def reading(args, table, work, sound):
    say = os.path.join(args.build, "parlavo", "parlavo-say")
    text = os.path.join(work, "read.txt")
    with open(text, "w") as f:
        f.write(text_of(args.read_text))
    ours = lambda: launch([say, "--words", text], env=sound.env, stdout=subprocess.PIPE)[1]
    anchor = lambda: launch(["espeak-ng", "-f", text], env=sound.env)[1]
    a, b = alternate(args.rounds, ours, anchor)
    table.ratio("reading aloud CPU (words on)", med(a), med(b), "ms", 1.1)


def first_sound(args, table, sound):
    say = os.path.join(args.build, "parlavo", "parlavo-say")
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speech", "first-sound.sh")
    source = subprocess.run(["pactl", "get-default-sink"], env=sound.env, capture_output=True,
                            text=True).stdout.strip() + ".monitor"
    out = subprocess.run([script, say, source, str(max(args.rounds, 15))] + args.say_args.split(),
                         env=sound.env,
                         capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        name, _, rest = line.partition(" first sound after launch:")
        if rest:
            values[name.strip()] = [float(v) for v in rest.split("ms")[0].split()]
    if "parlavo-say" not in values or "espeak-ng" not in values:
        table.skip("first sound", "not measured")
        return
    # The script runs the two in pairs, one after the other: the k-th of each
    # make a round.
    table.rounds("first sound after launch", values["parlavo-say"], values["espeak-ng"], "ms", 1.0)


def first_handoff(args, table, work, sound):
    """When each program first hands sound to the sound server after its
    launch: its own way to the first sound, without the server's buffering."""
    say = os.path.join(args.build, "parlavo", "parlavo-say")
    probe = os.path.abspath(os.path.join(args.build, "bench-bin", "libpv-handoff-probe.so"))
    if not os.path.exists(probe):
        table.skip("sound handed to the server", "no probe built")
        return
    sentence = "The quick brown fox jumps over the lazy dog, and then it rests."
    mark = os.path.join(work, "handoff")

    def run(cmd, stdin):
        env = dict(sound.env, LD_PRELOAD=probe, PV_HANDOFF_FILE=mark)
        if os.path.exists(mark):
            os.remove(mark)
        start = time.monotonic_ns()
        launch(cmd, env=env, stdin=stdin)
        with open(mark) as f:
            return (int(f.read()) - start) / 1e6

    ours = lambda: run([say] + args.say_args.split(), sentence + "\n")
    anchor = lambda: run(["espeak-ng", sentence], None)
    a, b = alternate(max(args.rounds, 15), ours, anchor)
    table.rounds("sound handed to the server after launch", a, b, "ms", 1.0)


def pvdoc(args, table, work):
    tool = os.path.join(args.build, "parlavo", "pvdoc")
    rtf = os.path.join(work, "small.rtf")
    with open(rtf, "w") as f:
        f.write(SMALL_RTF)
    ours = lambda: launch([tool, "text", rtf])
    anchor = lambda: launch(["unrtf", "--text", rtf])
    a, b = alternate(max(args.rounds, 10), ours, anchor)
    table.diff(f"pvdoc text ({len(SMALL_RTF)} B RTF)", med([r[0] for r in a]),
               med([r[0] for r in b]), "ms", 3)
    table.ratio("pvdoc text CPU", med([r[1] for r in a]), med([r[1] for r in b]), "ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--wav-text", type=int, default=50000, help="bytes of text for --wav")
    parser.add_argument("--read-text", type=int, default=600, help="bytes of text read aloud")
    parser.add_argument("--mem-text", type=int, default=5000000,
                        help="bytes of text for the memory row of --out")
    parser.add_argument("--only", default="startup,wav,out,reading,first,pvdoc")
    parser.add_argument("--say-args", default="",
                        help="arguments for parlavo-say in the first-sound rows "
                        "(\"--engine espeak-ng\")")
    args = parser.parse_args()
    only = set(args.only.split(","))
    table = Table()
    with tempfile.TemporaryDirectory(prefix="pv-bench-") as work:
        if "startup" in only:
            startup(args, table, work)
        if "wav" in only:
            say_wav(args, table, work)
        if "out" in only:
            say_out(args, table, work)
        if "pvdoc" in only:
            pvdoc(args, table, work)
        if only & {"reading", "first"}:
            with SoundServer() as sound:
                if "reading" in only:
                    reading(args, table, work, sound)
                if "first" in only:
                    first_sound(args, table, sound)
                    first_handoff(args, table, work, sound)
    table.print()


if __name__ == "__main__":
    sys.exit(main())
