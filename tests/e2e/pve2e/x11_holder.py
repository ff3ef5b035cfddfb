#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Another X client that holds something the program wants, on $DISPLAY,
until it is ended:

  grab ctrl+alt+c   grabs that key on the root window (as another program's
                    global shortcut does)
  own-primary       takes the primary selection and never answers a request
                    for it (a hung program)

Prints "ready" once it holds it (or "failed: ..." and ends)."""

import ctypes
import sys
import time

xcb = ctypes.CDLL("libxcb.so.1")


class Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("rem", ctypes.c_int), ("index", ctypes.c_int)]


xcb.xcb_connect.restype = ctypes.c_void_p
xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
xcb.xcb_get_setup.restype = ctypes.c_void_p
xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
xcb.xcb_setup_roots_iterator.restype = ScreenIterator
xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
xcb.xcb_flush.argtypes = [ctypes.c_void_p]
xcb.xcb_generate_id.restype = ctypes.c_uint32
xcb.xcb_generate_id.argtypes = [ctypes.c_void_p]
xcb.xcb_get_keyboard_mapping.restype = Cookie
xcb.xcb_get_keyboard_mapping.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint8]
xcb.xcb_get_keyboard_mapping_reply.restype = ctypes.c_void_p
xcb.xcb_get_keyboard_mapping_reply.argtypes = [ctypes.c_void_p, Cookie, ctypes.c_void_p]
xcb.xcb_grab_key_checked.restype = Cookie
xcb.xcb_grab_key_checked.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32,
                                     ctypes.c_uint16, ctypes.c_uint8, ctypes.c_uint8,
                                     ctypes.c_uint8]
xcb.xcb_request_check.restype = ctypes.c_void_p
xcb.xcb_request_check.argtypes = [ctypes.c_void_p, Cookie]
xcb.xcb_create_window.restype = Cookie
xcb.xcb_create_window.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32,
                                  ctypes.c_uint32, ctypes.c_int16, ctypes.c_int16,
                                  ctypes.c_uint16, ctypes.c_uint16, ctypes.c_uint16,
                                  ctypes.c_uint16, ctypes.c_uint32, ctypes.c_uint32,
                                  ctypes.c_void_p]
xcb.xcb_set_selection_owner_checked.restype = Cookie
xcb.xcb_set_selection_owner_checked.argtypes = [ctypes.c_void_p, ctypes.c_uint32,
                                                ctypes.c_uint32, ctypes.c_uint32]

MODIFIERS = {"shift": 1, "ctrl": 4, "alt": 8, "super": 64}
PRIMARY = 1


def keycode_of(conn, setup, keysym):
    # xcb_setup_t: min_keycode and max_keycode are bytes 34 and 35.
    raw = ctypes.string_at(setup, 36)
    low, high = raw[34], raw[35]
    reply = xcb.xcb_get_keyboard_mapping_reply(
        conn, xcb.xcb_get_keyboard_mapping(conn, low, high - low + 1), None)
    per = ctypes.string_at(reply, 2)[1]
    syms = ctypes.cast(reply + 32, ctypes.POINTER(ctypes.c_uint32))
    for i in range(high - low + 1):
        if keysym in (syms[i * per], syms[i * per + 1] if per > 1 else 0):
            return low + i
    raise SystemExit(f"failed: no key for keysym {keysym:#x}")


def main():
    conn = xcb.xcb_connect(None, None)
    if xcb.xcb_connection_has_error(conn):
        raise SystemExit("failed: no display")
    setup = xcb.xcb_get_setup(conn)
    root = ctypes.c_uint32.from_address(xcb.xcb_setup_roots_iterator(setup).data).value
    if sys.argv[1] == "grab":
        *mods, key = sys.argv[2].split("+")
        mask = sum(MODIFIERS[m] for m in mods)
        code = keycode_of(conn, setup, ord(key.lower()))
        error = xcb.xcb_request_check(conn, xcb.xcb_grab_key_checked(conn, 1, root, mask, code,
                                                                     1, 1))
        if error:
            raise SystemExit("failed: the key is taken")
    elif sys.argv[1] == "own-primary":
        window = xcb.xcb_generate_id(conn)
        xcb.xcb_create_window(conn, 0, window, root, 0, 0, 1, 1, 0, 2, 0, 0, None)
        if xcb.xcb_request_check(conn, xcb.xcb_set_selection_owner_checked(conn, window,
                                                                           PRIMARY, 0)):
            raise SystemExit("failed: the selection was not taken")
    xcb.xcb_flush(conn)
    print("ready", flush=True)
    while True:  # holds it, and answers nothing
        time.sleep(60)


if __name__ == "__main__":
    main()
