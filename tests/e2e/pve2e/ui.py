# SPDX-License-Identifier: GPL-3.0-or-later
"""Driving the program through the accessibility bus (AT-SPI), the way a
screen reader or a user does: controls are found by role and accessible
name, pressed, focused and typed into; text and selection are read back."""

import re
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from .desktop import Failed, wait_until  # noqa: E402

Role = Atspi.Role
State = Atspi.StateType

# Roles a user reaches with the mouse or the keyboard: each needs a name.
CONTROL_ROLES = {
    Role.PUSH_BUTTON, Role.TOGGLE_BUTTON, Role.CHECK_BOX, Role.RADIO_BUTTON,
    Role.SLIDER, Role.DIAL, Role.SPIN_BUTTON, Role.COMBO_BOX, Role.ENTRY,
    Role.TEXT, Role.PASSWORD_TEXT, Role.PAGE_TAB, Role.LINK, Role.MENU,
    Role.MENU_ITEM, Role.CHECK_MENU_ITEM, Role.RADIO_MENU_ITEM, Role.LIST,
    Role.TREE, Role.TABLE, Role.STATUS_BAR, Role.PROGRESS_BAR, Role.SCROLL_BAR,
    Role.DOCUMENT_TEXT, Role.ANIMATION, Role.IMAGE, Role.ICON,
}

_inited = False


def _init():
    global _inited
    if not _inited:
        Atspi.init()
        _inited = True


def application(pid, timeout=30):
    """The accessible application of process `pid`, once it has joined the bus."""
    _init()

    def probe():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    return wait_until(f"process {pid} on the accessibility bus", probe, timeout, 0.2)


def role(acc):
    return acc.get_role()


def name(acc):
    return acc.get_name() or ""


def states(acc):
    return acc.get_state_set()


def showing(acc):
    return states(acc).contains(State.SHOWING)


def children(acc):
    count = acc.get_child_count()
    for i in range(count):
        child = acc.get_child_at_index(i)
        if child is not None:
            yield child


def walk(root, depth=0, max_depth=40):
    """Every accessible below `root`, with its depth, parents first."""
    yield root, depth
    if depth >= max_depth:
        return
    for child in children(root):
        yield from walk(child, depth + 1, max_depth)


def find_all(root, role=None, name=None, only_showing=True, where=None):
    found = []
    for acc, _ in walk(root):
        if role is not None and acc.get_role() != role:
            continue
        if name is not None and (acc.get_name() or "") != name:
            continue
        if only_showing and not showing(acc):
            continue
        if where is not None and not where(acc):
            continue
        found.append(acc)
    return found


def find(root, role=None, name=None, only_showing=True, where=None, timeout=10):
    """The first accessible below `root` of that role and name; waits for it."""
    what = f"{Atspi.role_get_name(role) if role is not None else 'a control'} named {name!r}"
    return wait_until(what, lambda: (find_all(root, role, name, only_showing, where) or [None])[0],
                      timeout, 0.1)


def press(acc):
    """Runs the control's default action (a button's press, a menu item's click)."""
    if acc.get_n_actions() < 1:
        raise Failed(f"{describe(acc)} offers no action")
    if not acc.do_action(0):
        raise Failed(f"{describe(acc)} refused its action")


def choose(window, *path, timeout=10):
    """Chooses a menu item by its titles, e.g. choose(window, "File", "Save"):
    clicks each title and then the item, as the mouse does. (A click rather
    than the item's action: an item that opens a modal dialog would hold the
    action's reply until the dialog closes.)"""
    menu = window
    for title in path:
        item = find(menu, name=title,
                    where=lambda a: a.get_role() in MENU_ROLES, timeout=timeout)
        click(item)
        menu = item


MENU_ROLES = {Role.MENU_ITEM, Role.MENU, Role.CHECK_MENU_ITEM, Role.RADIO_MENU_ITEM}


def focus(acc, timeout=5):
    Atspi.Component.grab_focus(acc)
    wait_until(f"focus on {describe(acc)}", lambda: states(acc).contains(State.FOCUSED), timeout)


def click(acc):
    """A left click at the middle of the control, as the mouse does it."""
    r = Atspi.Component.get_extents(acc, Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(r.x + r.width // 2, r.y + r.height // 2, "b1c")


def type_text(text):
    """Types `text` on the keyboard into whatever has the focus."""
    for line_no, line in enumerate(text.split("\n")):
        if line_no:
            key("Return")
        if line:
            Atspi.generate_keyboard_event(0, line, Atspi.KeySynthType.STRING)
            time.sleep(0.02)


def key(combination):
    """Presses a key or a combination, e.g. "Return" or "ctrl+a"."""
    *mods, last = combination.split("+")
    mask = 0
    for m in mods:
        mask |= _MODIFIER_MASKS[m]
    if mask:
        Atspi.generate_keyboard_event(mask, None, Atspi.KeySynthType.LOCKMODIFIERS)
    try:
        sym = _KEYSYMS.get(last, ord(last) if len(last) == 1 else None)
        if sym is None:
            raise ValueError(f"unknown key {last}")
        Atspi.generate_keyboard_event(sym, None, Atspi.KeySynthType.SYM)
    finally:
        if mask:
            Atspi.generate_keyboard_event(mask, None, Atspi.KeySynthType.UNLOCKMODIFIERS)
    time.sleep(0.05)


_MODIFIER_MASKS = {"shift": 1 << 0, "ctrl": 1 << 2, "alt": 1 << 3}

_KEYSYMS = {
    "Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09, "BackSpace": 0xFF08,
    "Delete": 0xFFFF, "Home": 0xFF50, "End": 0xFF57, "Left": 0xFF51, "Right": 0xFF53,
    "Up": 0xFF52, "Down": 0xFF54, "space": 0x20, "Menu": 0xFF67,
    **{f"F{n}": 0xFFBE + n - 1 for n in range(1, 13)},
    "bracketright": 0x5D, "bracketleft": 0x5B,
}


def focused(root):
    """The shown control below `root` that has the keyboard focus, or None."""
    for acc, _ in walk(root):
        try:
            if states(acc).contains(State.FOCUSED) and showing(acc):
                return acc
        except Exception:
            pass
    return None


def text(acc):
    return Atspi.Text.get_text(acc, 0, -1) or ""


def selection(acc):
    """The editor's selection as (start, end, selected text), or None."""
    if Atspi.Text.get_n_selections(acc) < 1:
        return None
    r = Atspi.Text.get_selection(acc, 0)
    if r.start_offset == r.end_offset:
        return None
    return r.start_offset, r.end_offset, Atspi.Text.get_text(acc, r.start_offset, r.end_offset)


def value(acc):
    return Atspi.Value.get_current_value(acc)


def describe(acc):
    try:
        return f"{acc.get_role_name()} {name(acc)!r}"
    except Exception:
        return "a control that is gone"


def where(acc):
    """The control's place on the screen, as x,y widthxheight."""
    r = Atspi.Component.get_extents(acc, Atspi.CoordType.SCREEN)
    return f"{r.x},{r.y} {r.width}x{r.height}"


def path_of(acc, root):
    """A readable path from `root` to `acc`: role 'name' / role 'name' ..."""
    parts = []
    node = acc
    while node is not None and node != root:
        parts.append(describe(node))
        node = node.get_parent()
    return " / ".join(reversed(parts))


def dump(root):
    """The tree below `root` as indented lines: role 'name' [states]."""
    lines = []
    for acc, depth in walk(root):
        try:
            flags = [s for s in ("showing", "focused", "editable")
                     if states(acc).contains(getattr(State, s.upper()))]
            lines.append("  " * depth + f"{describe(acc)} [{' '.join(flags)}]")
        except Exception as error:
            lines.append("  " * depth + f"? ({error})")
    return "\n".join(lines) + "\n"


def status_text(window):
    """All the status bar says: its name, description and parts."""
    bar = find(window, role=Role.STATUS_BAR)
    return " ".join([name(bar), bar.get_description() or ""] +
                    [name(a) for a, _ in walk(bar)])


def editor(window):
    """The main window's editor: its one editable text that is shown."""
    return find(window, role=Role.TEXT,
                where=lambda a: states(a).contains(State.EDITABLE), timeout=20)


def replace_text(editor, new_text):
    """Types `new_text` over the editor's whole text and waits until it shows."""
    focus(editor)
    key("ctrl+a")
    type_text(new_text)
    wait_until("the typed text in the editor", lambda: text(editor).strip() == new_text, 20)


def pixel(png, x, y):
    """The colour of one pixel of a screenshot, as "RRGGBB"."""
    out = subprocess.run(["convert", png, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    return re.search(r"#([0-9A-Fa-f]{6})", out.split("\n", 1)[1]).group(1).upper()


def middle(acc):
    r = Atspi.Component.get_extents(acc, Atspi.CoordType.SCREEN)
    return r.x + r.width // 2, r.y + r.height // 2


def shown_text(acc):
    """What a label or text shows: its text, else its name."""
    try:
        return text(acc) or name(acc)
    except Exception:
        return name(acc)
