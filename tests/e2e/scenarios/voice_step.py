# SPDX-License-Identifier: GPL-3.0-or-later
"""A voice step: during a reading "Next voice" is pressed; the face names
the next character, the reading starts again from the first word in that
voice (heard), and pv.ini keeps the new name."""

import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording

TEXT = "Bright lanterns guide the weary travellers home across the frozen valley tonight."


def face_name(window):
    face = ui.find(window, role=ui.Role.IMAGE,
                   where=lambda a: ui.name(a).startswith("Voice "), timeout=20)
    return ui.name(face)[len("Voice "):]


def run(ctx):
    program = Program(ctx).start()
    window = program.window()
    before = face_name(window)
    editor = ui.editor(window)
    ui.replace_text(editor, TEXT)

    recording = Recording(ctx).start()
    ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play"))
    # Well into the text before the step.
    wait_until("the reading past the third word",
               lambda: (ui.selection(editor) or (0,))[0] > TEXT.index("the weary"), 20, 0.02)
    stepped_at = recording.now()
    ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Next voice"))

    after = wait_until("another face", lambda: (lambda n: n if n != before else None)(
        face_name(window)), 10)
    wait_until("the reading back at the first word",
               lambda: (ui.selection(editor) or (None,))[0] == 0, 10, 0.02)
    ctx.screenshot("next-voice", wait=True)
    time.sleep(2.0)
    heard = recording.stop()

    voiced = heard.voiced_seconds(stepped_at + 0.3)
    ctx.log(f"{before} -> {after}; speech after the step: {voiced:.2f} s")
    if voiced < 1.0:
        raise Failed(f"only {voiced:.2f} s of speech after the voice step")
    stored = program.ini().get("Current", {}).get("cName")
    if stored != after:
        raise Failed(f"pv.ini keeps cName={stored!r}, not {after!r}")
