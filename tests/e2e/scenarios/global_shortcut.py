# SPDX-License-Identifier: GPL-3.0-or-later
"""The keys that read from any program, by an X11 key grab (the private
desktop has no portal). With Ctrl+Alt+R chosen in pv.ini, pressing it while
another program holds the primary selection reads that selection; Ctrl+Alt+C,
grabbed first by another X client, is reported as taken on the options
panel's Shortcuts page, which says the key grab is in use."""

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

        holders.append(subprocess.Popen(["xclip", "-quiet", "-selection", "primary"],
                                        env=ctx.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        holders[-1].stdin.write(SELECTED.encode())
        holders[-1].stdin.close()
        time.sleep(0.5)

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
    finally:
        for holder in holders:
            holder.terminate()
            holder.wait(timeout=5)
