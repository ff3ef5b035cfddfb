# SPDX-License-Identifier: GPL-3.0-or-later
"""A plain-text file in Windows-1252 opened with Ctrl+O, a word added at its
end and saved with Ctrl+S stays plain text in its own encoding (no RTF);
Ctrl+Shift+P shows the print dialog, and with no printer set up Enter
prints to a PDF file whose text keeps clear of the paper's edge."""

import glob
import os
import re
import subprocess
import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program

ORIGINAL = b"Caf\xe9 au lait, s'il vous pla\xeet.\r\nNo\xebl \x80 5"


def run(ctx):
    program = Program(ctx).start()
    window = program.window()
    editor = ui.editor(window)
    path = program.path("MyReadings", "menu.txt")
    with open(path, "wb") as f:
        f.write(ORIGINAL)

    ui.focus(editor)
    ui.key("ctrl+o")
    dialog = program.window("Open")
    ui.key("ctrl+a")
    ui.type_text("menu.txt")
    ui.key("Return")
    wait_until("the Open dialog closed", lambda: not ui.showing(dialog), 10)
    wait_until("the file in the editor", lambda: ui.text(editor).startswith("Café"), 10)

    ui.click(editor)
    ui.focus(editor)
    ui.key("ctrl+End")
    ui.type_text(" merci")
    wait_until("the added word", lambda: ui.text(editor).rstrip().endswith("merci"), 10)
    ui.key("ctrl+s")
    expected = ORIGINAL + b" merci"
    wait_until("menu.txt saved", lambda: open(path, "rb").read() == expected, 10)
    ctx.screenshot("saved", wait=True)

    ui.key("ctrl+shift+p")
    printing = program.window("Print", timeout=20)
    ctx.screenshot("print-dialog", wait=True)
    ui.key("Return")
    wait_until("the print dialog closed", lambda: not ui.showing(printing), 20)

    def pdf():
        found = glob.glob(os.path.join(ctx.home, "**", "*.pdf"), recursive=True)
        return found[0] if found and os.path.getsize(found[0]) > 0 else None

    out = wait_until("a PDF printed", pdf, 20)
    time.sleep(0.5)
    text = subprocess.run(["pdftotext", out, "-"], capture_output=True, text=True).stdout
    if "merci" not in text:
        raise Failed(f"the PDF does not hold the text: {text!r}")
    bbox = subprocess.run(["pdftotext", "-bbox", out, "-"], capture_output=True,
                          text=True).stdout
    page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', bbox)
    xs = [float(x) for x in re.findall(r'<word xMin="([\d.]+)"', bbox)]
    ys = [float(y) for y in re.findall(r'yMin="([\d.]+)"', bbox)]
    if not page or not xs or min(xs) < 40 or min(ys) < 40:
        raise Failed(f"the text is not inset from the paper's edge: x {min(xs or [0])}, "
                     f"y {min(ys or [0])}")
    ctx.log(f"printed to {out}; text starts {min(xs):.0f} pt from the left edge")
