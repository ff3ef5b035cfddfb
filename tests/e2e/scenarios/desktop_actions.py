# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading the primary selection and the program's actions on the session
bus. A second launch with "-sel" reads the text just selected (made by
xclip); the actions read-selection, read-clipboard, pause, stop and show each
do their job; a call with wrong arguments or an unknown action is answered
with a D-Bus error and leaves the reading alone; a 10 MB selection is not
read (the editor keeps its text, nothing is heard)."""

import subprocess
import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording

DOCUMENT = "A short note that waits in the editor."
SELECTED = "Words selected in another program are read aloud at once."
COPIED = "Words copied to the clipboard come next."
APP = "org.parlavo2000.Parlavo2000"
PATH = "/org/parlavo2000/Parlavo2000"


def own(ctx, selection, data):
    """An xclip that owns `selection` with `data` until it is ended."""
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", selection], env=ctx.env,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    owner.stdin.write(data)
    owner.stdin.close()
    time.sleep(0.5)
    return owner


def action(ctx, name, parameter="[]"):
    return subprocess.run(
        ["gdbus", "call", "--session", "--dest", APP, "--object-path", PATH, "--method",
         "org.freedesktop.Application.ActivateAction", name, parameter, "{}"],
        env=ctx.env, capture_output=True, text=True, timeout=10)


def status(ctx):
    return subprocess.run(["playerctl", "-p", "Parlavo2000", "status"], env=ctx.env,
                          capture_output=True, text=True, timeout=10).stdout.strip()


def run(ctx):
    program = Program(ctx)
    note = program.write_document("note.txt", DOCUMENT)
    program.start(note)
    editor = ui.editor(program.window())
    wait_until("the document in the editor", lambda: ui.text(editor).strip() == DOCUMENT, 20)
    time.sleep(4.0)  # the document's own reading is over

    owners = []
    try:
        # -sel from a second launch reads the primary selection.
        owners.append(own(ctx, "primary", SELECTED.encode()))
        recording = Recording(ctx).start()
        launched_at = recording.now()
        code = program.launch_again("-sel")
        if code != 0:
            raise Failed(f"the launch with -sel ended with status {code}")
        wait_until("the selection in the editor",
                   lambda: ui.text(editor).strip() == SELECTED, 10)
        time.sleep(2.0)
        voiced = recording.stop().voiced_seconds(launched_at)
        ctx.log(f"speech after -sel: {voiced:.2f} s")
        if voiced < 1.0:
            raise Failed(f"only {voiced:.2f} s of speech after -sel")

        # pause and stop.
        wait_until("the reading playing", lambda: status(ctx) == "Playing", 10)
        done = action(ctx, "pause")
        if done.returncode != 0:
            raise Failed("pause failed: " + done.stderr)
        wait_until("the reading paused", lambda: status(ctx) == "Paused", 5)
        done = action(ctx, "stop")
        if done.returncode != 0:
            raise Failed("stop failed: " + done.stderr)
        wait_until("the reading stopped", lambda: status(ctx) == "Stopped", 5)

        # Wrong calls: a D-Bus error each, and nothing is read.
        recording = Recording(ctx, "wrong-calls").start()
        asked_at = recording.now()
        wrong = [
            ("an unknown action", action(ctx, "read-everything")),
            ("a parameter to an action that takes none", action(ctx, "pause", "[<'x'>]")),
            ("arguments of the wrong types", subprocess.run(
                ["gdbus", "call", "--session", "--dest", APP, "--object-path", PATH,
                 "--method", "org.freedesktop.Application.ActivateAction", "42"],
                env=ctx.env, capture_output=True, text=True, timeout=10)),
            ("a file that is no local file", subprocess.run(
                ["gdbus", "call", "--session", "--dest", APP, "--object-path", PATH,
                 "--method", "org.freedesktop.Application.Open", "['https://example.org/']",
                 "{}"], env=ctx.env, capture_output=True, text=True, timeout=10)),
        ]
        for what, done in wrong:
            ctx.log(f"{what}: {done.returncode} {done.stderr.strip()}")
            if done.returncode == 0 or "Error" not in done.stderr:
                raise Failed(f"{what} was not answered with an error: {done.stdout}")
        time.sleep(1.5)
        voiced = recording.stop().voiced_seconds(asked_at)
        if voiced > 0.2:
            raise Failed(f"{voiced:.2f} s of speech after wrong calls")
        if not program.alive():
            raise Failed("the program ended after wrong calls")

        # read-clipboard and read-selection.
        owners.append(own(ctx, "clipboard", COPIED.encode()))
        done = action(ctx, "read-clipboard")
        if done.returncode != 0:
            raise Failed("read-clipboard failed: " + done.stderr)
        wait_until("the clipboard in the editor", lambda: ui.text(editor).strip() == COPIED, 10)
        done = action(ctx, "read-selection")
        if done.returncode != 0:
            raise Failed("read-selection failed: " + done.stderr)
        wait_until("the selection in the editor",
                   lambda: ui.text(editor).strip() == SELECTED, 10)
        action(ctx, "stop")

        # A 10 MB selection is refused: the editor keeps its text, nothing
        # is heard, and the window still answers.
        owners.append(own(ctx, "primary", b"word " * (2 * 1024 * 1024)))
        recording = Recording(ctx, "huge-selection").start()
        asked_at = recording.now()
        code = program.launch_again("-sel")
        if code != 0:
            raise Failed(f"the launch with a huge selection ended with status {code}")
        time.sleep(2.0)
        voiced = recording.stop().voiced_seconds(asked_at)
        ctx.log(f"speech after a 10 MB selection: {voiced:.2f} s")
        if voiced > 0.2:
            raise Failed(f"{voiced:.2f} s of speech after a 10 MB selection")
        if ui.text(editor).strip() != SELECTED:
            raise Failed("the editor took the 10 MB selection")

        # show brings a hidden window back.
        done = action(ctx, "show")
        if done.returncode != 0:
            raise Failed("show failed: " + done.stderr)
        program.window(timeout=10)
        ctx.screenshot("after-actions", wait=True)
    finally:
        for owner in owners:
            owner.terminate()
            owner.wait(timeout=5)
