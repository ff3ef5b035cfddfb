# SPDX-License-Identifier: GPL-3.0-or-later
"""A fetch from a local server at start-up: pv.ini starts with a URL on
127.0.0.1; the editor shows the served document and the status bar its
address."""

import os

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.server import LocalServer

TEXT = "Nine copper kettles whistled together in the busy station kitchen."


def run(ctx):
    with LocalServer({"/kettles.txt": TEXT.encode()}) as server:
        url = server.url("/kettles.txt")
        program = Program(ctx)
        with open(os.path.join(ctx.shipped, "pv.ini"), encoding="latin-1") as f:
            # The shipped start-up choice gives way to the address.
            shipped = f.read().split("[Startup]")[0]
        program.write_ini(shipped + f"\n[Startup]\nStartWith=URL\nStartURL={url}\n")
        program.start()
        window = program.window()
        editor = ui.editor(window)
        wait_until("the served text in the editor", lambda: ui.text(editor).strip() == TEXT, 20)
        status = ui.find(window, role=ui.Role.STATUS_BAR)
        shown = wait_until("the address in the status bar", lambda: next(
            (t for t in (ui.shown_text(a) for a, _ in ui.walk(status)) if url in t), None), 10)
        ctx.screenshot("fetched", wait=True)
        ctx.log(f"status bar: {shown!r}")
        if not any(path == "/kettles.txt" for _, path, _ in server.requests):
            raise Failed("the server was not asked for the document")
