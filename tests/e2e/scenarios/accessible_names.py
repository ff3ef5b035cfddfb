# SPDX-License-Identifier: GPL-3.0-or-later
"""Every control a user can reach has an accessible name: lists the ones
without (unnamed-controls.txt). Report only, unless PVE2E_STRICT_NAMES=1."""

import os

from pve2e import ui
from pve2e.desktop import Failed
from pve2e.program import Program


def run(ctx):
    window = Program(ctx).start().window()
    ctx.screenshot("window", wait=True)
    unnamed = [f"{ui.path_of(acc, window)} at {ui.where(acc)}, "
               f"description {acc.get_description() or ''!r}"
               for acc, _ in ui.walk(window)
               if acc.get_role() in ui.CONTROL_ROLES and not ui.name(acc).strip()]
    with open(os.path.join(ctx.artefacts, "tree.txt"), "w") as f:
        f.write(ui.dump(window))
    with open(os.path.join(ctx.artefacts, "unnamed-controls.txt"), "w") as f:
        f.write("".join(line + "\n" for line in unnamed))
    for line in unnamed:
        ctx.log("no accessible name: " + line)
    if unnamed and os.environ.get("PVE2E_STRICT_NAMES") == "1":
        raise Failed(f"{len(unnamed)} controls have no accessible name")
