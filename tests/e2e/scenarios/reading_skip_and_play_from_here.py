# SPDX-License-Identifier: GPL-3.0-or-later
"""Moving the reading: Play, then Alt+Right twice while it is heard; the
voice goes on from the third sentence and the editor's selection jumps to
its words, never back to the first two. Then the caret in the last
paragraph and Ctrl+Return (Play from Here): only that paragraph is read."""

import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording

SENTENCES = [
    "Amber kites drift over the wide valley.",
    "Brown otters swim beneath the old bridge.",
    "Crimson leaves cover the narrow garden path.",
    "Distant bells ring across the frozen lake.",
]
LAST = "Emerald frogs sing beside the quiet pond."
TEXT = " ".join(SENTENCES) + "\n" + LAST


def watch(editor, until, timeout=30):
    """Selections (text, start) in order until `until(seen)` holds."""
    seen = []
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        sel = ui.selection(editor)
        if sel is not None and (not seen or seen[-1][1] != sel[0]):
            seen.append((sel[2], sel[0]))
        if seen and until(seen):
            return seen
        time.sleep(0.02)
    raise Failed("the selection stopped at " + " ".join(w for w, _ in seen))


def run(ctx):
    program = Program(ctx).start()
    window = program.window()
    editor = ui.editor(window)
    ui.replace_text(editor, TEXT)
    third = TEXT.index(SENTENCES[2])
    last = TEXT.index(LAST)

    # Play, and two sentences on once the first word is heard.
    recording = Recording(ctx).start()
    time.sleep(0.3)
    ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play"))
    wait_until("the first word highlighted", lambda: ui.selection(editor), 20, 0.02)
    ui.focus(editor)
    ui.key("alt+Right")
    ui.key("alt+Right")
    keyed_at = recording.now()
    seen = watch(editor, lambda s: s[-1][1] >= third)
    ctx.screenshot("skipped", wait=True)
    after = watch(editor, lambda s: s[-1][0] == "lake.")
    time.sleep(0.8)
    heard = recording.stop()
    ctx.log("selections after the keys: " + " ".join(w for w, _ in after))
    jumped_to = seen[-1]
    if jumped_to != ("Crimson", third):
        raise Failed(f"the selection jumped to {jumped_to}, not the third sentence's first word")
    if any(start < third for _, start in after):
        raise Failed("a word of the first two sentences was highlighted after the jump")
    voiced = heard.voiced_seconds(keyed_at)
    ctx.log(f"speech after the keys: {voiced:.2f} s, first sound "
            f"{heard.first_sound(keyed_at):.2f} s (keys at {keyed_at:.2f} s)")
    if voiced < 1.0:
        raise Failed(f"only {voiced:.2f} s of speech heard after the keys")
    if ui.text(editor).strip() != TEXT:
        raise Failed("the keys changed the editor's text")

    # Play from Here on the last paragraph: stop, caret there, Ctrl+Return.
    ui.key("F7")  # Rewind
    time.sleep(0.5)
    ui.focus(editor)
    ui.key("ctrl+End")
    recording = Recording(ctx, "heard-from-here").start()
    time.sleep(0.3)
    pressed_at = recording.now()
    ui.key("ctrl+Return")
    seen = watch(editor, lambda s: s[-1][0] == "pond.")
    time.sleep(0.8)
    heard = recording.stop()
    ctx.log("selections from here: " + " ".join(w for w, _ in seen))
    if seen[0] != ("Emerald", last):
        raise Failed(f"Play from Here started at {seen[0]}, not the last paragraph")
    if any(start < last for _, start in seen):
        raise Failed("Play from Here read before the last paragraph")
    if heard.voiced_seconds(pressed_at) < 0.8:
        raise Failed("nothing heard after Ctrl+Return")
    if ui.text(editor).strip() != TEXT:
        raise Failed("Ctrl+Return changed the editor's text")
