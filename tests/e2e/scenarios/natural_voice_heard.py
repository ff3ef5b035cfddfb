# SPDX-License-Identifier: GPL-3.0-or-later
"""Mary's natural voice: Play reads a short text with Flite's voice; a speech
recogniser (pocketsphinx) writes down the words of the text from what the
sound server played, and the editor's selection moves over them in order."""

import os
import re
import shutil
import subprocess
import time

from pve2e import ui
from pve2e.desktop import Failed
from pve2e.program import Program
from pve2e.sound import Recording

TEXT = "The children are playing football behind the school."


def words(text):
    return re.findall(r"[a-z']+", text.lower())


def edit_distance(a, b):
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[len(b)]


def recognise(ctx, wav):
    if not shutil.which("pocketsphinx_continuous"):
        raise Failed("pocketsphinx_continuous is missing (tools/setup.sh installs it)")
    mono = os.path.join(ctx.artefacts, "heard-16k.wav")
    subprocess.run(["sox", wav, "-r", "16000", "-c", "1", "-b", "16", mono], check=True)
    out = subprocess.run(["pocketsphinx_continuous", "-infile", mono, "-logfn", os.devnull],
                         capture_output=True, text=True, check=True, timeout=300).stdout
    return " ".join(out.split())


def run(ctx):
    program = Program(ctx).start()
    window = program.window()
    editor = ui.find(window, role=ui.Role.TEXT,
                     where=lambda a: ui.states(a).contains(ui.State.EDITABLE))
    ui.replace_text(editor, TEXT)

    recording = Recording(ctx).start()
    time.sleep(0.3)
    ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play"))

    spoken = TEXT.split()
    seen = []  # (word, start offset), each change of the selection
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        sel = ui.selection(editor)
        if sel is not None and (not seen or seen[-1][1] != sel[0]):
            seen.append((sel[2], sel[0]))
        if seen and seen[-1][0] == spoken[-1]:
            break
        time.sleep(0.02)
    time.sleep(1.0)  # the last word's sound
    heard = recording.stop()
    ctx.log("selections: " + " ".join(w for w, _ in seen))

    if heard.voiced_seconds() < 1.0:
        raise Failed("hardly any speech was heard")
    transcript = recognise(ctx, recording.wav)
    ctx.log(f"recognised: {transcript}")
    reference = words(TEXT)
    wer = edit_distance(reference, words(transcript)) / len(reference)
    if wer > 0.4:
        raise Failed(f"the recogniser heard {transcript!r} ({wer:.0%} of the words wrong)")

    # The selection walks the words in order, first to last, each selection
    # one word of the text (a short word may pass between two looks).
    offsets = [i for i in range(len(TEXT)) if TEXT[i] != " " and (i == 0 or TEXT[i - 1] == " ")]
    expected = dict(zip(offsets, spoken))
    for word, start in seen:
        if expected.get(start) != word:
            raise Failed(f"selection {word!r} at {start} is not a word of the text")
    starts = [start for _, start in seen]
    if starts != sorted(set(starts)):
        raise Failed(f"the selection went back: {starts}")
    if not seen or seen[0][0] != spoken[0] or seen[-1][0] != spoken[-1]:
        raise Failed("the selection did not run from the first word to the last")
