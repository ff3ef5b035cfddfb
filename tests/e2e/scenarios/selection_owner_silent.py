# SPDX-License-Identifier: GPL-3.0-or-later
"""A program that holds the primary selection and never answers: "-sel" is
given up on with a message in the status bar, nothing is read and the editor
keeps its text, and the window goes on answering while that program still
holds the selection."""

import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording
from pve2e.xclients import hold

DOCUMENT = "A note that stays in the editor."
MESSAGE = "The program holding the selection does not answer"


def run(ctx):
    program = Program(ctx)
    note = program.write_document("note.txt", DOCUMENT)
    program.start(note)
    window = program.window()
    editor = ui.editor(window)
    wait_until("the document in the editor", lambda: ui.text(editor).strip() == DOCUMENT, 20)
    time.sleep(3.0)  # the document's own reading is over

    holder = hold(ctx, "own-primary")
    try:
        recording = Recording(ctx).start()
        asked_at = recording.now()
        started = time.monotonic()
        code = program.launch_again("-sel")
        if code != 0:
            raise Failed(f"the launch with -sel ended with status {code}")
        wait_until("the status bar's message", lambda: MESSAGE in ui.status_text(window), 10)
        ctx.log(f"message after {time.monotonic() - started:.2f} s")
        # The window answers while the other program still holds the
        # selection.
        if holder.poll() is not None:
            raise Failed("the selection's owner ended")
        if ui.text(editor).strip() != DOCUMENT:
            raise Failed("the editor lost its text")
        time.sleep(1.0)
        voiced = recording.stop().voiced_seconds(asked_at)
        if voiced > 0.2:
            raise Failed(f"{voiced:.2f} s of speech after an unanswered selection")
        ctx.screenshot("no-answer", wait=True)
    finally:
        holder.terminate()
        holder.wait(timeout=5)
