# SPDX-License-Identifier: GPL-3.0-or-later
"""The program under test, started from a fresh program folder of its own:
the built program with a copy of the shipped files beside it."""

import configparser
import os
import shutil
import subprocess

from . import ui
from .desktop import Failed, _end, wait_until


class Program:
    def __init__(self, ctx, folder=None):
        self.ctx = ctx
        self.folder = folder or ctx.fresh_program_folder()
        self.proc = None
        self.app = None

    @property
    def exe(self):
        return os.path.join(self.folder, os.path.basename(self.ctx.program))

    def start(self, *args, log="program"):
        out = open(os.path.join(self.ctx.artefacts, f"{log}.log"), "ab")
        self.proc = subprocess.Popen([self.exe, *args], cwd=self.ctx.home, env=self.ctx.env,
                                     stdin=subprocess.DEVNULL, stdout=out,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        out.close()
        self.ctx.program_started(self)
        return self

    def launch_again(self, *args, timeout=30):
        """A second launch from the same folder, as a user starts the program
        while it runs; returns that process's exit code once it has ended."""
        try:
            second = subprocess.run([self.exe, *args], cwd=self.ctx.home, env=self.ctx.env,
                                    stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failed(f"the second launch did not end within {timeout} s")
        with open(os.path.join(self.ctx.artefacts, "second-launch.log"), "ab") as f:
            f.write(second.stdout + second.stderr)
        return second.returncode

    def accessible(self, timeout=30):
        """The program's accessible application, with its main window shown."""
        if self.app is None:
            self.app = ui.application(self.proc.pid, timeout)
        return self.app

    def window(self, title="Parlavo 2000", timeout=30):
        """The shown top-level window of that title."""
        app = self.accessible(timeout)
        return wait_until(f"the window {title!r}", lambda: next(
            (w for w in ui.children(app) if ui.name(w) == title and ui.showing(w)), None),
            timeout, 0.1)

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            _end(self.proc.pid)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                raise Failed("the program did not end")

    # -- what is stored -------------------------------------------------------

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def write_document(self, name, text):
        """Writes a text document into MyReadings and returns its path."""
        path = self.path("MyReadings", name)
        with open(path, "w", encoding="latin-1") as f:
            f.write(text)
        return path

    def write_ini(self, text):
        """Replaces pv.ini before a start, for a start with a saved state."""
        with open(self.path("pv.ini"), "w", encoding="latin-1", newline="\r\n") as f:
            f.write(text)

    def ini(self):
        """pv.ini as {section: {key: value}} (keys as written)."""
        parser = configparser.RawConfigParser(strict=False, interpolation=None)
        parser.optionxform = str
        with open(self.path("pv.ini"), encoding="latin-1") as f:
            parser.read_file(f)
        return {s: dict(parser.items(s)) for s in parser.sections()}


def make_program_folder(program, shipped, where):
    """A program folder as the build makes it: the program, the modules it
    loads from beside itself when first needed, and the shipped files."""
    os.makedirs(where)
    shutil.copytree(shipped, where, dirs_exist_ok=True,
                    ignore=shutil.ignore_patterns(".keep"))
    os.makedirs(os.path.join(where, "MyReadings"), exist_ok=True)
    shutil.copy2(program, where)
    built = os.path.dirname(os.path.abspath(program))
    for name in sorted(os.listdir(built)):
        if name.startswith("parlavo-") and name.endswith(".so"):
            shutil.copy2(os.path.join(built, name), where)
    return where
