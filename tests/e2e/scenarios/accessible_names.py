# SPDX-License-Identifier: GPL-3.0-or-later
"""Every control a user can reach has an accessible name, in the main window
(options panel included) and in the find dialog, and the controls a screen
reader must tell apart carry their own roles. The unnamed ones, if any, are
listed in unnamed-controls.txt."""

import os

from pve2e import ui
from pve2e.desktop import Failed
from pve2e.program import Program

R = ui.Role
# (role, name) of controls whose role matters to a screen reader.
EXPECTED_ROLES = [
    (R.CHECK_BOX, "Stay on top"),
    (R.PUSH_BUTTON, "Minimise"),
    (R.PUSH_BUTTON, "Close"),
    (R.PUSH_BUTTON, "Play"),
    (R.PUSH_BUTTON, "Next voice"),
    (R.PUSH_BUTTON, "Previous voice"),
    (R.PUSH_BUTTON, "Adjust brightness"),
    (R.SLIDER, "Volume"),
    (R.SLIDER, "Font size"),
    (R.DIAL, "Speed"),
    (R.ANIMATION, "Reading indicator"),
    (R.STATUS_BAR, "Status bar"),
    (R.TEXT, "Text to read"),
]


def unnamed_in(root):
    return [f"{ui.path_of(acc, root)} at {ui.where(acc)}, "
            f"description {acc.get_description() or ''!r}"
            for acc, _ in ui.walk(root)
            if acc.get_role() in ui.CONTROL_ROLES and not ui.name(acc).strip()]


def run(ctx):
    window = Program(ctx).start().window()
    ctx.screenshot("window", wait=True)
    with open(os.path.join(ctx.artefacts, "tree.txt"), "w") as f:
        f.write(ui.dump(window))
    problems = []
    if window.get_role() != R.FRAME:
        problems.append(f"the main window shows as {window.get_role_name()}")
    for role, name in EXPECTED_ROLES:
        if not ui.find_all(window, role=role, name=name, only_showing=False):
            problems.append(f"no {ui.Atspi.role_get_name(role)} named {name!r}")
    unnamed = unnamed_in(window)

    ui.choose(window, "Edit", "Find")
    finder = ui.find(window.get_parent(), name="Find",
                     where=lambda a: a.get_role() in (R.DIALOG, R.FRAME), timeout=10)
    with open(os.path.join(ctx.artefacts, "find-tree.txt"), "w") as f:
        f.write(ui.dump(finder))
    unnamed += unnamed_in(finder)

    with open(os.path.join(ctx.artefacts, "unnamed-controls.txt"), "w") as f:
        f.write("".join(line + "\n" for line in unnamed))
    problems += ["no accessible name: " + line for line in unnamed]
    for line in problems:
        ctx.log(line)
    if problems:
        raise Failed(f"{len(problems)} accessibility problems (see scenario.log)")
