# SPDX-License-Identifier: GPL-3.0-or-later
"""A document in three languages read with Play in Mary's own (natural)
voice: an RTF whose middle paragraphs are declared French and German is
opened through File > Open. While the French paragraph's words are selected,
the status bar's end says "Reading French", while the German ones are,
"Reading German"; in the English paragraphs it says nothing. The voice is
heard throughout, and the selection walks every paragraph in order."""

import os
import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording

ENGLISH = "The weather was fine this morning, so we walked along the river."
FRENCH = "Il faisait beau ce matin, alors nous avons march\\'e9 le long de la rivi\\'e8re."
GERMAN = "Am Nachmittag regnete es, und wir blieben lange im Haus."
LAST = "Then we went home for lunch."
RTF = ("{\\rtf1\\ansi\\deflang1033 " + ENGLISH + "\\par\n{\\lang1036 " + FRENCH + "}\\par\n"
       + "{\\lang1031 " + GERMAN + "}\\par\n" + LAST + "}")


def run(ctx):
    program = Program(ctx)
    path = os.path.join(ctx.home, "weather.rtf")
    with open(path, "w", encoding="latin-1") as f:
        f.write(RTF)
    program.start()
    window = program.window()
    editor = ui.editor(window)
    language = ui.find(window, name="Language heard", only_showing=False)

    ui.click(editor)
    ui.focus(editor)
    ui.key("ctrl+o")
    dialog = program.window("Open")
    ui.key("ctrl+a")
    ui.type_text(path)
    ui.key("Return")
    wait_until("the Open dialog closed", lambda: not ui.showing(dialog), 10)
    wait_until("the document in the editor", lambda: "faisait" in ui.text(editor), 20)
    text = ui.text(editor)
    french = text.index("Il faisait")
    german = text.index("Am Nachmittag")
    last = text.index(LAST)

    recording = Recording(ctx).start()
    time.sleep(0.3)
    pressed_at = recording.now()
    ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play"))
    seen = []  # (selected word, its start, the language shown), each new word
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline:
        sel = ui.selection(editor)
        if sel is not None and (not seen or seen[-1][1] != sel[0]):
            seen.append((sel[2], sel[0], language.get_description() or ""))
            if sel[0] == french + 3:
                ctx.screenshot("reading-french")
        if seen and seen[-1][0] == "lunch.":
            break
        time.sleep(0.02)
    time.sleep(0.8)
    heard = recording.stop()
    ctx.log("words and the language shown: " +
            " ".join(f"{w}[{shown}]" for w, _, shown in seen))

    if not seen or seen[-1][0] != "lunch.":
        raise Failed("the reading did not reach the last word")
    starts = [start for _, start, _ in seen]
    if starts != sorted(starts):
        raise Failed("the selection went back during the reading")
    for name, begin, end in (("French", french, german), ("German", german, last)):
        shown_in = [shown for _, start, shown in seen if begin <= start < end]
        if not shown_in or any(shown != "Reading " + name for shown in shown_in):
            raise Failed(f"the {name} paragraph's words were not all shown as {name}: "
                         + ", ".join(shown_in))
    # The status bar names a language only while it is not the voice's own
    # (the first English word may be selected before the bar is drawn).
    for word, start, shown in seen[1:]:
        if (start < french or start >= last) and shown:
            raise Failed(f"{word!r}, in English, was shown as {shown!r}")
    voiced = heard.voiced_seconds(pressed_at)
    ctx.log(f"speech heard: {voiced:.2f} s")
    if voiced < 6.0:
        raise Failed(f"only {voiced:.2f} s of speech heard")
