# SPDX-License-Identifier: GPL-3.0-or-later
"""A PDF and an EPUB opened through File > Open (Ctrl+O, the name typed in
the dialog) and read aloud: the editor shows the document's words, Play is
pressed, the voice is heard and the selection walks the document's words
in order, first to last."""

import os
import shutil
import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform",
                        "formats", "fixtures")

# The document's words as the readers give them (paragraphs, list markers,
# table cells one after another); pandoc's EPUB starts with its title page.
WORDS = ("Rivers of Europe The Danube flows through ten countries before it reaches the Black "
         "Sea.").split()
LAST = ["closing", "sentence."]


def open_document(program, editor, name):
    ui.click(editor)
    ui.focus(editor)
    ui.key("ctrl+o")
    dialog = program.window("Open")
    ui.key("ctrl+a")
    ui.type_text(name)
    ui.key("Return")
    wait_until("the Open dialog closed", lambda: not ui.showing(dialog), 10)
    wait_until(f"{name} in the editor", lambda: "Danube" in ui.text(editor), 20)


def read_aloud(ctx, window, editor, label):
    text = ui.text(editor)
    words = text.split()
    recording = Recording(ctx, name=f"heard-{label}").start()
    time.sleep(0.3)
    pressed_at = recording.now()
    ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play"))
    seen = []  # (selected text, start offset), each change of the selection
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline:
        sel = ui.selection(editor)
        if sel is not None and (not seen or seen[-1][1] != sel[0]):
            seen.append((sel[2], sel[0]))
            if len(seen) == 5:
                ctx.screenshot(f"reading-{label}")
        if seen and seen[-1][1] == text.rfind(words[-1]):
            break
        time.sleep(0.02)
    time.sleep(1.0)
    heard = recording.stop()
    ctx.log(f"{label} selections: " + " ".join(w for w, _ in seen))

    voiced = heard.voiced_seconds(pressed_at)
    ctx.log(f"{label}: speech heard {voiced:.2f} s")
    # About 50 words at the default speed: well over ten seconds of voice.
    if voiced < 8.0:
        raise Failed(f"{label}: only {voiced:.2f} s of speech heard after Play")

    # Each selection is one word of the document, at its place, in order,
    # from the first word to the last.
    starts = {}
    at = 0
    for word in words:
        at = text.index(word, at)
        starts[at] = word
        at += len(word)
    for word, start in seen:
        if starts.get(start) != word:
            raise Failed(f"{label}: selection {word!r} at {start} is not a word of the document")
    offsets = [start for _, start in seen]
    if offsets != sorted(set(offsets)):
        raise Failed(f"{label}: the selection went back: {offsets}")
    if not seen or seen[0][0] != words[0] or seen[-1][0] != words[-1]:
        raise Failed(f"{label}: the selection did not run from the first word to the last")
    if len(seen) < 0.9 * len(words):
        raise Failed(f"{label}: {len(seen)} of {len(words)} words were highlighted")


def run(ctx):
    program = Program(ctx).start()
    for name in ("rivers.pdf", "rivers.epub"):
        shutil.copy2(os.path.join(FIXTURES, name), program.path("MyReadings", name))
    window = program.window()
    editor = ui.editor(window)

    for name, label, skip in (("rivers.pdf", "pdf", 0), ("rivers.epub", "epub", 1)):
        open_document(program, editor, name)
        words = ui.text(editor).split()
        if words[skip:skip + len(WORDS)] != WORDS or words[-2:] != LAST:
            raise Failed(f"{label}: the editor does not hold the document's words: {words}")
        ctx.screenshot(f"opened-{label}", wait=True)
        read_aloud(ctx, window, editor, label)
