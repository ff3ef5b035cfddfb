# SPDX-License-Identifier: GPL-3.0-or-later
"""The editor's pop-up menu, opened from the keyboard with Shift+F10, is
read by a screen reader: it appears in the window's accessibility tree as a
menu whose items have names and menu-item roles; the editor's description
says how to open it. Esc closes it."""

import os

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program

ITEMS = ["Play", "Pause", "Rewind", "Paste & Play", "Play Selection", "Options & Settings"]


def menu_items(window):
    menus = [acc for acc, _ in ui.walk(window.get_parent())
             if acc.get_role() == ui.Role.POPUP_MENU and ui.showing(acc)]
    return [(ui.name(item), item.get_role()) for menu in menus
            for item in ui.children(menu)]


def run(ctx):
    window = Program(ctx).start().window()
    editor = ui.editor(window)
    description = editor.get_description() or ""
    if "Shift+F10" not in description:
        raise Failed(f"the editor's description is {description!r}")
    ui.focus(editor)
    ui.key("shift+F10")
    items = wait_until("the pop-up menu's items on the accessibility bus",
                       lambda: menu_items(window) or None, 10, 0.1)
    ctx.screenshot("popup", wait=True)
    with open(os.path.join(ctx.artefacts, "popup-items.txt"), "w") as f:
        f.write("".join(f"{name}\t{role}\n" for name, role in items))
    names = [name for name, role in items if role == ui.Role.MENU_ITEM]
    missing = [want for want in ITEMS if not any(n.startswith(want) for n in names)]
    if missing:
        raise Failed(f"menu items missing: {missing}; found {names}")
    ui.key("Escape")
    wait_until("the menu closed", lambda: not menu_items(window), 10, 0.1)
