# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading without a mouse: text typed into the editor (Tab types a tab
there), Ctrl+Tab moves the focus out of the editor and on until it reaches
Play, and Enter starts the reading, which is heard. F6 then pauses it."""

import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording

TEXT = "Slow green turtles\tcross the sandy beach at dawn."


def run(ctx):
    program = Program(ctx).start()
    window = program.window()
    editor = ui.editor(window)
    ui.focus(editor)
    ui.key("ctrl+a")
    first, second = TEXT.split("\t")
    ui.type_text(first)
    ui.key("Tab")
    ui.type_text(second)
    wait_until("the typed text, tab included, in the editor",
               lambda: ui.text(editor).strip() == TEXT, 20)

    reached = []
    for _ in range(20):
        ui.key("ctrl+Tab")
        focus = wait_until("a focused control", lambda: ui.focused(window), 5)
        reached.append(ui.describe(focus))
        if focus.get_role() == ui.Role.PUSH_BUTTON and ui.name(focus) == "Play":
            break
    else:
        raise Failed("Ctrl+Tab never reached Play: " + ", ".join(reached))
    ctx.log("Ctrl+Tab went through: " + ", ".join(reached))
    if ui.text(editor).strip() != TEXT:
        raise Failed("Ctrl+Tab changed the text")
    ctx.screenshot("play-focused", wait=True)

    recording = Recording(ctx).start()
    time.sleep(0.3)
    pressed_at = recording.now()
    ui.key("Return")
    wait_until("the reading's highlight", lambda: ui.selection(editor), 20, 0.02)
    time.sleep(1.5)
    ui.key("F6")  # pause
    paused_at = recording.now()
    time.sleep(1.5)
    heard = recording.stop()
    voiced = heard.voiced_seconds(pressed_at)
    ctx.log(f"speech after Enter: {voiced:.2f} s")
    if voiced < 0.8:
        raise Failed(f"only {voiced:.2f} s of speech after Enter on Play")
    if heard.loudest(paused_at + 0.5, paused_at + 1.4) > -60:
        raise Failed("still speaking after F6")
