# SPDX-License-Identifier: GPL-3.0-or-later
"""What is heard: the null sink's monitor, recorded with parec."""

import array
import math
import os
import signal
import subprocess
import time
import wave

from .desktop import SINK

RATE = 16000
WINDOW = 0.02  # seconds per loudness window
SILENCE_DBFS = -50.0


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
