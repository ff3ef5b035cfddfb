# SPDX-License-Identifier: GPL-3.0-or-later
"""Other X clients of a scenario's desktop that hold what the program wants
(a key, the primary selection): see x11_holder.py."""

import os
import subprocess
import sys

from .desktop import Failed

HOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "x11_holder.py")


def hold(ctx, *args):
    """Starts x11_holder.py with `args`; returns it once it holds."""
    holder = subprocess.Popen([sys.executable, HOLDER, *args], env=ctx.env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    line = holder.stdout.readline().strip()
    if line != "ready":
        holder.kill()
        holder.wait(timeout=5)
        raise Failed(f"the other X client could not hold {' '.join(args)}: {line}")
    return holder
