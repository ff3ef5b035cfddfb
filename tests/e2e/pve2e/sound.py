# SPDX-License-Identifier: GPL-3.0-or-later
"""What is heard: the null sink's monitor, recorded with parec."""

import array
import math
import os
import signal
import subprocess
import time
import wave

from .desktop import SINK, sound_server_argv, wait_for_sound_server

RATE = 16000
WINDOW = 0.02  # seconds per loudness window
SILENCE_DBFS = -50.0


def restart_sound_server(ctx):
    """Kills the desktop's sound server (kill -9, as a crash) and starts a new
    one at the same address, as a desktop restarting PulseAudio or PipeWire
    does. Returns once the new one answers."""
    socket = ctx.env["PULSE_SERVER"].removeprefix("unix:")
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if argv and os.path.basename(argv[0]) == b"pulseaudio" and \
                f"socket={socket}".encode() in b" ".join(argv):
            os.kill(int(entry), signal.SIGKILL)
            deadline = time.monotonic() + 10
            while os.path.exists(f"/proc/{entry}") and time.monotonic() < deadline:
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                            break
                except OSError:
                    break
                time.sleep(0.02)
    # The desktop's clean-up finds the new server by the environment's marker.
    # The old server is not reaped until the desktop ends: its pid file would
    # make the new one think it still runs.
    with open(os.path.join(ctx.artefacts, "pulseaudio-restarted.log"), "ab") as out:
        subprocess.Popen(sound_server_argv(socket) + ["--use-pid-file=no"], env=ctx.env, stdin=subprocess.DEVNULL,
                         stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
    wait_for_sound_server(ctx.env)


class Recording:
    def __init__(self, ctx, name="heard"):
        self.ctx = ctx
        self.raw = os.path.join(ctx.artefacts, name + ".raw")
        self.wav = os.path.join(ctx.artefacts, name + ".wav")
        self.proc = None

    def start(self):
        out = open(self.raw, "wb")
        self.proc = subprocess.Popen(
            ["parec", f"--device={SINK}.monitor", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=10"],
            env=self.ctx.env, stdout=out, stderr=subprocess.DEVNULL, start_new_session=True)
        out.close()
        # Recording has begun once the first bytes (silence) arrive.
        deadline = time.monotonic() + 10
        while os.path.getsize(self.raw) == 0:
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise RuntimeError("parec did not start recording")
            time.sleep(0.02)
        return self

    def now(self):
        """Seconds recorded so far: a time stamp on the recording's own clock."""
        return os.path.getsize(self.raw) / (2 * RATE)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGINT)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        with open(self.raw, "rb") as f:
            data = f.read()
        data = data[: len(data) // 2 * 2]
        with wave.open(self.wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data)
        os.remove(self.raw)
        return Heard(array.array("h", data))


class Heard:
    """A finished recording, measured in short windows of loudness."""

    def __init__(self, samples):
        self.samples = samples
        step = int(RATE * WINDOW)
        self.levels = []
        for i in range(0, len(samples) - step + 1, step):
            chunk = samples[i:i + step]
            rms = math.sqrt(sum(s * s for s in chunk) / step)
            self.levels.append(20 * math.log10(rms / 32768) if rms > 0 else -120.0)

    def _span(self, start, end):
        a = max(0, int(start / WINDOW))
        b = len(self.levels) if end is None else min(len(self.levels), int(end / WINDOW))
        return self.levels[a:b]

    def voiced_seconds(self, start=0.0, end=None):
        return sum(WINDOW for level in self._span(start, end) if level > SILENCE_DBFS)

    def loudest(self, start=0.0, end=None):
        return max(self._span(start, end), default=-120.0)

    def first_sound(self, start=0.0):
        for i, level in enumerate(self._span(start, None)):
            if level > SILENCE_DBFS:
                return start + i * WINDOW
        return None
