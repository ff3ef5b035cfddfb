# SPDX-License-Identifier: GPL-3.0-or-later
"""A start with a saved state: pv.ini names Sam, the third editor colour and
a volume; the face, the editor's colour and the volume slider come back."""

import os

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program

VOLUME = 120
LIGHT_YELLOW = "FFFFCF"  # the third of the editor's colours


def run(ctx):
    program = Program(ctx)
    with open(os.path.join(ctx.shipped, "pv.ini"), encoding="latin-1") as f:
        shipped = f.read()
    state = (shipped.replace("Background=1", "Background=3")
             .replace("cName=Mary", "cName=Sam")
             .replace("cVolume=200", f"cVolume={VOLUME}"))
    if state == shipped:
        raise Failed("the shipped pv.ini no longer has the keys this scenario changes")
    program.write_ini(state + "\n[Startup]\nStartWith=Blank\n")
    program.start()
    window = program.window()

    face = ui.find(window, role=ui.Role.IMAGE, name="Voice Sam", timeout=20)
    volume = ui.find(window, role=ui.Role.SLIDER, name="Volume")
    wait_until(f"the volume slider at {VOLUME}", lambda: ui.value(volume) == VOLUME, 10)

    editor = ui.editor(window)
    shot = os.path.join(ctx.artefacts, "restored.png")
    ctx.screenshot("restored", wait=True)
    x, y = ui.middle(editor)
    colour = ui.pixel(shot, x, y + 40)
    if colour != LIGHT_YELLOW:
        raise Failed(f"the editor is #{colour}, not the saved #{LIGHT_YELLOW}")
    ctx.log(f"restored: {ui.name(face)}, volume {ui.value(volume):g}, editor #{colour}")
