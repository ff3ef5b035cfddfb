# SPDX-License-Identifier: GPL-3.0-or-later
"""A second launch with "-clip" when the clipboard is empty (on X11 it
empties when the program that copied quits): the running program speaks its
apology, keeps the document in its editor and the file on disk, and both
processes end well (the launch with status 0, the program still running)."""

import subprocess
import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording

DOCUMENT = "A letter that must survive an empty clipboard."


def run(ctx):
    program = Program(ctx)
    letter = program.write_document("letter.txt", DOCUMENT)
    program.start(letter)
    editor = ui.editor(program.window())
    wait_until("the document in the editor", lambda: ui.text(editor).strip() == DOCUMENT, 20)

    # Copy, then quit the program that copied: the clipboard has no owner.
    clipboard = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"],
                                 env=ctx.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    clipboard.stdin.write(b"gone soon")
    clipboard.stdin.close()
    time.sleep(0.3)
    clipboard.terminate()
    clipboard.wait(timeout=5)
    time.sleep(4.0)  # the document's own reading is over

    recording = Recording(ctx).start()
    launched_at = recording.now()
    code = program.launch_again("-clip")
    if code != 0:
        raise Failed(f"the second launch ended with status {code}")
    time.sleep(6.0)
    heard = recording.stop()
    ctx.screenshot("apology", wait=True)
    if not program.alive():
        raise Failed("the running program ended")
    voiced = heard.voiced_seconds(launched_at)
    ctx.log(f"speech heard after the second launch: {voiced:.2f} s")
    if voiced < 1.5:
        raise Failed(f"only {voiced:.2f} s of speech: no apology heard")
    if ui.text(editor).strip() != DOCUMENT:
        raise Failed("the editor lost its document: " + repr(ui.text(editor)[:80]))
    with open(letter, encoding="latin-1") as f:
        if f.read() != DOCUMENT:
            raise Failed("the document's file changed")
