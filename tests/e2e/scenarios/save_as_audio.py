# SPDX-License-Identifier: GPL-3.0-or-later
"""Save as Audio through the File menu: the file dialog takes an Ogg name,
the subtitles dialog keeps SRT; the Ogg file plays (sox reads it) for as
long as its cues last, and the cues are the text's sentences in order."""

import os
import re
import subprocess

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program

SENTENCES = [
    "Seven swans glided over the quiet lake.",
    "A heron watched them from the reeds without moving a single feather,",
    "and the fishermen on the far bank packed up their rods as the light faded away.",
    "Then the evening bell rang.",
]
# The second and third lines are one sentence too long for a subtitle line.
TEXT = " ".join(SENTENCES)


def seconds(clock):
    h, m, s = clock.replace(",", ".").split(":")
    return int(h) * 3600 + int(m) * 60 + float(s)


def cues(path):
    """(start, end, text) of each SRT cue."""
    with open(path, encoding="utf-8") as f:
        blocks = [b for b in f.read().split("\n\n") if b.strip()]
    found = []
    for number, block in enumerate(blocks, 1):
        lines = block.split("\n")
        times = re.fullmatch(r"(\S+) --> (\S+)", lines[1]) if len(lines) > 2 else None
        if lines[0] != str(number) or not times:
            raise Failed(f"not an SRT cue: {block!r}")
        found.append((seconds(times[1]), seconds(times[2]), " ".join(lines[2:])))
    return found


def run(ctx):
    program = Program(ctx).start()
    window = program.window()
    editor = ui.editor(window)
    ui.replace_text(editor, TEXT)

    ui.choose(window, "File", "Save as Audio...")
    files = program.window("Save as Audio")
    ui.key("ctrl+a")
    ui.type_text("swans.ogg")
    ui.key("Return")
    wait_until("the file dialog closed", lambda: not ui.showing(files), 10)
    # The subtitles dialog comes next with SRT chosen and Save the default.
    ctx.screenshot("subtitles", wait=True)
    program.window("Save as Audio")
    ui.key("Return")

    sound = program.path("MyReadings", "swans.ogg")
    subtitles = program.path("MyReadings", "swans.srt")
    wait_until("swans.ogg and swans.srt written",
               lambda: os.path.exists(sound) and os.path.exists(subtitles), 60)
    ctx.screenshot("saved", wait=True)

    length = float(subprocess.run(["soxi", "-D", sound], check=True, capture_output=True,
                                  text=True).stdout)
    found = cues(subtitles)
    texts = [text for _, _, text in found]
    if texts != SENTENCES:
        raise Failed(f"the cues are {texts!r}")
    if not 4 < length < 30:
        raise Failed(f"the sound lasts {length} s")
    if abs(found[-1][1] - length) > 0.1:
        raise Failed(f"the last cue ends at {found[-1][1]} s, the sound at {length} s")
    if found[0][0] > 0.5 or any(a[1] != b[0] for a, b in zip(found, found[1:])):
        raise Failed(f"the cues do not follow each other from the start: {found!r}")
    leftovers = [n for n in os.listdir(program.path("MyReadings")) if n.startswith(".")]
    if leftovers:
        raise Failed(f"left beside the files: {leftovers!r}")
