# SPDX-License-Identifier: GPL-3.0-or-later
"""A reading with highlighting: text typed into the editor, Play pressed by
its accessible name; the voice is heard and the editor's selection moves
over the words in order while it speaks."""

import time

from pve2e import ui
from pve2e.desktop import Failed
from pve2e.program import Program
from pve2e.sound import Recording

TEXT = "Seven quiet rivers carry silver boats toward the morning harbour."


def run(ctx):
    program = Program(ctx).start()
    window = program.window()
    editor = ui.find(window, role=ui.Role.TEXT,
                     where=lambda a: ui.states(a).contains(ui.State.EDITABLE))
    ui.replace_text(editor, TEXT)
    ctx.screenshot("typed", wait=True)

    recording = Recording(ctx).start()
    time.sleep(0.4)  # a stretch of silence before Play
    play = ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play")
    pressed_at = recording.now()
    ui.press(play)

    words = TEXT.split()
    seen = []  # (word, start offset), each change of the selection
    shot = None
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        sel = ui.selection(editor)
        if sel is not None and (not seen or seen[-1][1] != sel[0]):
            seen.append((sel[2], sel[0]))
            if shot is None and len(seen) >= 3:
                shot = ctx.screenshot("reading")
        if seen and seen[-1][0] == words[-1]:
            break
        time.sleep(0.02)
    time.sleep(1.0)  # the last word's sound
    heard = recording.stop()
    if shot is not None:
        shot.wait(timeout=30)
    ctx.log("selections: " + " ".join(w for w, _ in seen))

    # What is heard: silence until Play, then speech.
    if heard.loudest(0.0, max(0.0, pressed_at - 0.1)) > -80:
        raise Failed("sound before Play was pressed")
    voiced = heard.voiced_seconds(pressed_at)
    ctx.log(f"speech heard: {voiced:.2f} s, first sound {heard.first_sound(pressed_at):.2f} s "
            f"after {pressed_at:.2f} s")
    if voiced < 1.0:
        raise Failed(f"only {voiced:.2f} s of speech heard after Play")

    # What is shown: the selection walks the words in order, first to last,
    # each selection exactly one word of the text.
    offsets = [i for i in range(len(TEXT)) if TEXT[i] != " " and (i == 0 or TEXT[i - 1] == " ")]
    expected = dict(zip(offsets, words))
    for word, start in seen:
        if expected.get(start) != word:
            raise Failed(f"selection {word!r} at {start} is not a word of the text")
    starts = [start for _, start in seen]
    if starts != sorted(set(starts)):
        raise Failed(f"the selection went back: {starts}")
    if not seen or seen[0][0] != words[0] or seen[-1][0] != words[-1]:
        raise Failed("the selection did not run from the first word to the last")
    if ui.text(editor).strip() != TEXT:
        raise Failed("the reading changed the editor's text")
