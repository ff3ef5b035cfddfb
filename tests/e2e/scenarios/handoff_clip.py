# SPDX-License-Identifier: GPL-3.0-or-later
"""A hand-off from a second launch: with text on the clipboard,
"Parlavo2000 -clip" ends with status 0 and the running program reads the
clipboard aloud (heard) with the text in its editor."""

import subprocess
import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording

TEXT = "Twelve curious otters explored the quiet river beneath the willow trees."


def run(ctx):
    program = Program(ctx).start()
    window = program.window()
    editor = ui.editor(window)
    clipboard = subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "0"],
                                 env=ctx.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        clipboard.stdin.write(TEXT.encode())
        clipboard.stdin.close()
        time.sleep(0.3)  # xclip owns the selection
        recording = Recording(ctx).start()
        launched_at = recording.now()
        code = program.launch_again("-clip")
        if code != 0:
            raise Failed(f"the second launch ended with status {code}")
        wait_until("the clipboard's text in the editor",
                   lambda: ui.text(editor).strip() == TEXT, 15)
        time.sleep(3.0)
        heard = recording.stop()
    finally:
        clipboard.terminate()
        clipboard.wait(timeout=5)
    ctx.screenshot("handed-off", wait=True)
    voiced = heard.voiced_seconds(launched_at)
    ctx.log(f"speech heard after the second launch: {voiced:.2f} s")
    if voiced < 1.0:
        raise Failed(f"only {voiced:.2f} s of speech after the hand-off")
    if not program.alive():
        raise Failed("the first program ended")
