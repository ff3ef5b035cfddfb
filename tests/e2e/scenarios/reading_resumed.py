# SPDX-License-Identifier: GPL-3.0-or-later
"""A document left in the middle of a reading: opened with Ctrl+O, Play,
stopped by a click in the editor at the third sentence, and the program
ended (Ctrl+Q). Started again and the document opened again, the status bar
offers to go on, and Play reads on from that sentence, not from the top; the
status bar then shows the document's name again."""

import os
import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program

SENTENCES = [
    "Apples ripen slowly in the autumn sun.",
    "Bakers rise early to light their ovens.",
    "Cyclists race along the coastal road.",
    "Dancers rehearse until the evening ends.",
    "Engines hum quietly beneath the deck.",
    "Farmers gather hay before the storm.",
]
TEXT = "\n".join(SENTENCES)
OFFER = "Press Play to continue from where you stopped (Esc to start over)"


def open_story(program, window):
    editor = ui.editor(window)
    ui.focus(editor)
    ui.key("ctrl+o")
    dialog = program.window("Open")
    ui.key("ctrl+a")
    ui.type_text("story.txt")
    ui.key("Return")
    wait_until("the Open dialog closed", lambda: not ui.showing(dialog), 10)
    wait_until("the story in the editor", lambda: ui.text(editor).strip() == TEXT, 10)
    return editor


def run(ctx):
    program = Program(ctx)
    with open(program.path("MyReadings", "story.txt"), "w") as f:
        f.write(TEXT)
    program.start()
    window = program.window()
    editor = open_story(program, window)
    third = TEXT.index(SENTENCES[2])
    fourth = TEXT.index(SENTENCES[3])
    ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play"))
    wait_until("the third sentence being read",
               lambda: (ui.selection(editor) or (None, -1))[0] >= third, 60, 0.02)
    ui.click(editor)  # stops the reading
    time.sleep(0.5)
    ui.focus(editor)
    ui.key("ctrl+q")
    wait_until("the program ended", lambda: not program.alive(), 20)
    places = os.path.join(ctx.home, ".local", "state", "Parlavo2000", "reading-places")
    if not os.path.exists(places):
        raise Failed("no reading place was kept")
    with open(places, encoding="utf-8") as f:
        kept = f.read()
    ctx.log("kept: " + kept.strip())

    program.app = None
    program.start(log="program-again")
    window = program.window()
    editor = open_story(program, window)
    wait_until("the offer in the status bar",
                       lambda: OFFER in ui.status_text(window), 10)
    ctx.screenshot("offered", wait=True)
    ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play"))
    first = wait_until("the reading's first word", lambda: ui.selection(editor), 30, 0.02)
    ctx.log(f"read on from {first}")
    if not third <= first[0] < fourth:
        raise Failed(f"Play read on from {first}, not from the third sentence ({third})")
    # The offer is taken back and the document's name shown again.
    wait_until("the document's name back in the status bar",
               lambda: OFFER not in ui.status_text(window) and "story.txt" in ui.status_text(window),
               10)
