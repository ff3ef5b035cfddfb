# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs one scenario inside its private desktop (started by run.py).

Usage: python3 -m pve2e.child SCENARIO
"""

import importlib
import os
import subprocess
import sys
import tempfile
import traceback

from .desktop import Failed
from .program import make_program_folder


class Context:
    """What a scenario gets: where things are, and helpers for artefacts."""

    def __init__(self):
        self.program = os.environ["PVE2E_PROGRAM"]
        self.shipped = os.environ["PVE2E_SHIPPED"]
        self.artefacts = os.environ["PVE2E_ARTEFACTS"]
        self.home = os.environ["HOME"]
        self.env = dict(os.environ)
        self._programs = []

    def fresh_program_folder(self):
        where = tempfile.mkdtemp(prefix="app-", dir=os.environ["TMPDIR"])
        os.rmdir(where)
        return make_program_folder(self.program, self.shipped, where)

    def program_started(self, program):
        self._programs.append(program)

    def programs(self):
        return list(self._programs)

    def dump_trees(self):
        """The accessible tree of every program started, for a failure's record."""
        from . import ui
        for i, program in enumerate(self._programs):
            if program.app is None:
                continue
            try:
                with open(os.path.join(self.artefacts, f"tree-{i}.txt"), "w") as f:
                    f.write(ui.dump(program.app))
            except Exception as error:
                self.log(f"no tree of program {i}: {error}")

    def screenshot(self, name, wait=False):
        """The whole screen as <artefacts>/<name>.png; in the background
        unless `wait`, so that a reading can be watched meanwhile."""
        path = os.path.join(self.artefacts, name + ".png")
        proc = subprocess.Popen(["import", "-window", "root", path], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if wait:
            proc.wait(timeout=30)
        return proc

    def log(self, message):
        print(message, flush=True)
        with open(os.path.join(self.artefacts, "scenario.log"), "a") as f:
            f.write(message + "\n")


def main(name):
    ctx = Context()
    scenario = importlib.import_module(f"scenarios.{name}")
    try:
        scenario.run(ctx)
    except Failed as failure:
        ctx.log(f"FAILED: {failure}")
        ctx.screenshot("failure", wait=True)
        ctx.dump_trees()
        return 1
    except Exception:
        ctx.log("ERROR:\n" + traceback.format_exc())
        ctx.screenshot("failure", wait=True)
        ctx.dump_trees()
        return 2
    finally:
        for program in ctx.programs():
            program.stop()
    ctx.log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
