# SPDX-License-Identifier: GPL-3.0-or-later
"""The sound server restarted in the middle of a reading (killed, a new one
started at the same address, as when PulseAudio or PipeWire restarts): the
reading ends, the selection stops, the menus open again and the status bar
says why; Play then reads through the new server."""

import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording, restart_sound_server

TEXT = ("Seven quiet rivers carry silver boats toward the morning harbour, "
        "where patient keepers count the gulls and mend the nets until the tide turns "
        "and the long afternoon settles over the grey stones of the old quay.")
GONE = "The sound server went away"


def first_words_read(editor, words, stale=None):
    """Waits until the selection has walked `words` words; returns their
    starts. A selection starting at `stale` (left from before) is not one."""
    seen = []
    def probe():
        sel = ui.selection(editor)
        if sel is not None and (not seen or seen[-1] != sel[0]) and \
                (seen or sel[0] != stale):
            seen.append(sel[0])
        return len(seen) >= words
    wait_until(f"the first {words} words selected in turn", probe, 30, 0.02)
    return seen


def menu_titles_enabled(window):
    titles = [ui.find(window, name=name, where=lambda a: a.get_role() in ui.MENU_ROLES)
              for name in ("File", "Edit", "Help")]
    return all(ui.states(t).contains(ui.State.ENABLED) for t in titles)


def run(ctx):
    program = Program(ctx).start()
    window = program.window()
    editor = ui.editor(window)
    ui.replace_text(editor, TEXT)
    play = ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play")
    status = ui.find(window, role=ui.Role.STATUS_BAR)

    ui.press(play)
    first_words_read(editor, 3)
    if menu_titles_enabled(window):
        raise Failed("the menu titles stayed enabled while reading")

    killed = time.monotonic()
    restart_sound_server(ctx)
    wait_until("the reason in the status bar",
               lambda: status.get_description() == GONE, 15)
    ctx.log(f"the reason was shown, and a new server answered, "
            f"{time.monotonic() - killed:.2f} s after the old one was killed")
    ctx.screenshot("lost", wait=True)
    wait_until("the menu titles enabled again", lambda: menu_titles_enabled(window), 5)
    stopped_at = ui.selection(editor)
    time.sleep(1.0)
    if ui.selection(editor) != stopped_at:
        raise Failed("the selection went on moving after the server went away")

    recording = Recording(ctx).start()
    pressed_at = recording.now()
    ui.press(play)
    seen = first_words_read(editor, 3, stale=stopped_at[0] if stopped_at else None)
    if seen[0] != 0:
        raise Failed(f"Play did not read from the start: selections at {seen}")
    time.sleep(1.5)
    heard = recording.stop()
    voiced = heard.voiced_seconds(pressed_at)
    ctx.log(f"speech heard through the new server: {voiced:.2f} s")
    if voiced < 1.0:
        raise Failed(f"only {voiced:.2f} s of speech heard after Play")
    if status.get_description():
        raise Failed("the reason stayed in the status bar while reading again")
