# SPDX-License-Identifier: GPL-3.0-or-later
"""A document saved and reopened: text typed, Ctrl+S, a name typed in the
save dialog and Enter; the .pvs file is RTF; Ctrl+N empties the editor and
Ctrl+O brings the text back."""

import os

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program

TEXT = "Eleven patient gardeners planted tulips beside the old stone bridge."


def in_dialog(program, title, name):
    """Types `name` into the file dialog `title` and confirms it."""
    dialog = program.window(title)
    ui.key("ctrl+a")
    ui.type_text(name)
    ui.key("Return")
    wait_until(f"the {title!r} dialog closed", lambda: not ui.showing(dialog), 10)


def run(ctx):
    program = Program(ctx).start()
    window = program.window()
    editor = ui.editor(window)
    ui.replace_text(editor, TEXT)

    ui.key("ctrl+s")
    in_dialog(program, "Save As", "gardeners")
    saved = program.path("MyReadings", "gardeners.pvs")
    wait_until("gardeners.pvs written",
               lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 10)
    with open(saved, "rb") as f:
        content = f.read()
    if not content.startswith(b"{\\rtf"):
        raise Failed(f"the saved file is not RTF: {content[:40]!r}")
    if b"tulips" not in content:
        raise Failed("the saved file does not hold the text")

    # Back from the dialog the window takes the keys again once clicked.
    ui.click(editor)
    ui.focus(editor)
    ui.key("ctrl+n")
    wait_until("an empty editor", lambda: ui.text(editor).strip() == "", 10)
    ctx.screenshot("new", wait=True)

    ui.key("ctrl+o")
    in_dialog(program, "Open", "gardeners.pvs")
    wait_until("the saved text back in the editor", lambda: ui.text(editor).strip() == TEXT, 10)
    ctx.screenshot("reopened", wait=True)
