# SPDX-License-Identifier: GPL-3.0-or-later
"""A document of numbers, amounts, dates, emoji and ideographs read aloud
from the command line: as the voice goes, the editor's selection (read
through the accessibility bus, as a screen reader reads it) is each word of
the text in turn, whole, never a piece of one ("4.50", ".50") and never
shifted after a character beyond the basic plane ("mile " for "smile")."""

import os
import time

from pve2e import ui
from pve2e.desktop import Failed
from pve2e.program import Program

TEXT = ("Pay \u20ac4.50 on 12/03/2024 \U0001F600 wide smile \u4e2d\u6587 "
        "and \U00020000 then 1,234.56 such luck")


def run(ctx):
    path = os.path.join(ctx.home, "tokens.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(TEXT)
    program = Program(ctx).start(path)
    window = program.window()
    editor = ui.editor(window)

    words = TEXT.split()
    seen = []  # each selected text, in order, once per change
    deadline = time.monotonic() + 40
    while time.monotonic() < deadline:
        sel = ui.selection(editor)
        if sel is not None and (not seen or seen[-1] != sel[2]):
            seen.append(sel[2])
        if seen and seen[-1] == words[-1]:
            break
        time.sleep(0.01)
    ctx.log("selections: " + " | ".join(seen))
    for word in seen:
        if word not in words:
            raise Failed(f"the selection {word!r} is not a word of the text: {seen}")
    if seen != [w for w in words if w in seen]:
        raise Failed(f"the selection did not go through the words in order: {seen}")
    # Polling can miss a short word; it cannot miss most of them.
    if len(seen) < len(words) - 3 or seen[-1] != words[-1]:
        raise Failed(f"the selection did not follow the voice to the end: {seen}")
