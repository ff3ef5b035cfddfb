# SPDX-License-Identifier: GPL-3.0-or-later
"""One module a scenario, each with run(ctx); run.py runs them in name order.

A scenario starts the program with pve2e.program.Program(ctx).start(*args)
(a fresh program folder each time; write_ini() before start() for a start
with a saved state, launch_again() for a second launch), drives it with
pve2e.ui (find, press, click, choose for menus, focus, key, type_text), and
checks what is heard (pve2e.sound.Recording), shown (ui.text, ui.selection,
ctx.screenshot) and stored (program.ini(), program.path()). Raise
pve2e.desktop.Failed when a check does not hold; every wait is bounded
(pve2e.desktop.wait_until). pve2e.server.LocalServer serves documents on
127.0.0.1 for fetches. The programs are ended after the scenario.
"""
