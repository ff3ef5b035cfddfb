# SPDX-License-Identifier: GPL-3.0-or-later
"""The keys that read from any program, by an X11 key grab (the private
desktop has no portal). With Ctrl+Alt+R chosen in pv.ini, pressing it while
another program holds the primary selection reads that selection; Ctrl+Alt+C,
grabbed first by another X client, is reported as taken on the options
panel's Shortcuts page, which says the key grab is in use. Unticking the
selection's key on that page takes it off pv.ini and lets the key go."""

import subprocess
import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording
from pve2e.xclients import hold

SELECTED = "A sentence selected in another program, read with one key."


def xdotool(ctx, *args):
    subprocess.run(["xdotool", *args], env=ctx.env, check=True, timeout=10)


def select(ctx, text):
    """An xclip that owns the primary selection with `text` until it is ended."""
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", "primary"], env=ctx.env,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    owner.stdin.write(text.encode())
    owner.stdin.close()
    time.sleep(0.5)
    return owner


def label_showing(window, text):
    return ui.find_all(window, role=ui.Role.LABEL, only_showing=False,
                       where=lambda a: text in ui.name(a))


def run(ctx):
    program = Program(ctx)
    program.write_ini("[Shortcuts]\nReadSelection=Ctrl+Alt+R\nReadClipboard=Ctrl+Alt+C\n")
    holders = [hold(ctx, "grab", "ctrl+alt+c")]
    try:
        program.start()
        window = program.window()
        editor = ui.editor(window)

        # The page tells the way and the key that is taken.
        wait_until("the page naming the key grab",
                   lambda: label_showing(window, "Global shortcuts: X11 key grab"), 20)
        wait_until("the clipboard's key reported as taken",
                   lambda: label_showing(window, "is taken by another program"), 10)
        if label_showing(window, "R is taken"):
            raise Failed("the selection's key was reported as taken too")

        holders.append(select(ctx, SELECTED))

        recording = Recording(ctx).start()
        pressed_at = recording.now()
        xdotool(ctx, "key", "ctrl+alt+r")
        wait_until("the selection in the editor", lambda: ui.text(editor).strip() == SELECTED, 10)
        time.sleep(2.0)
        voiced = recording.stop().voiced_seconds(pressed_at)
        ctx.log(f"speech after Ctrl+Alt+R: {voiced:.2f} s")
        if voiced < 1.0:
            raise Failed(f"only {voiced:.2f} s of speech after Ctrl+Alt+R")
        if not program.alive():
            raise Failed("the program ended")
        ctx.screenshot("after-shortcut", wait=True)

        # Off on the page: pv.ini keeps no key and the key reads nothing.
        ui.press(ui.find(window, role=ui.Role.CHECK_BOX, name="Read the selection with a key",
                         only_showing=False))
        wait_until("the key taken off pv.ini",
                   lambda: program.ini().get("Shortcuts", {}).get("ReadSelection") == "", 10)
        holders.append(select(ctx, "Another selection, not to be read."))
        xdotool(ctx, "key", "ctrl+alt+r")
        time.sleep(1.5)
        if ui.text(editor).strip() != SELECTED:
            raise Failed("the key read the selection after it was turned off")
    finally:
        for holder in holders:
            holder.terminate()
            holder.wait(timeout=5)
