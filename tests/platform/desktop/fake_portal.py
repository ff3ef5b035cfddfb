#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop portal with global shortcuts, as a desktop offers it, on the
session bus given by DBUS_SESSION_BUS_ADDRESS. How it answers is the first
argument:

  accept        both requests succeed; the shortcuts get the keys asked for
  refuse        CreateSession answers with response code 2
  deny          BindShortcuts answers with response code 1 (the user said no)
  silent        CreateSession is never answered
  none          the portal is there without the GlobalShortcuts interface

The test presses a key with Press(id) on org.parlavo2000.TestPortal, and
reads the shortcuts asked for ("id=trigger") with Asked(). It prints "ready" once it owns
its name."""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
IFACE = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
MODE = sys.argv[1]


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, code, results):
        pass


class Session(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.session = None
        self.asked = []

    def request(self, sender, options):
        name = sender[1:].replace(".", "_")
        path = f"{PATH}/request/{name}/{options['handle_token']}"
        return Request(self.bus, path), path

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        if interface == IFACE and prop == "version" and MODE != "none":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException(
            "no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(IFACE, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        request, path = self.request(sender, options)
        name = sender[1:].replace(".", "_")
        self.session = f"{PATH}/session/{name}/{options['session_handle_token']}"
        Session(self.bus, self.session)
        if MODE == "refuse":
            GLib.idle_add(lambda: request.Response(dbus.UInt32(2), {}) and False)
        elif MODE != "silent":
            GLib.idle_add(lambda: request.Response(
                dbus.UInt32(0), {"session_handle": dbus.String(self.session)}) and False)
        return dbus.ObjectPath(path)

    @dbus.service.method(IFACE, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        request, path = self.request(sender, options)
        self.asked = [f"{i}={o.get('preferred_trigger', '')}" for i, o in shortcuts]
        if MODE == "deny":
            results = (1, {})
        else:
            given = dbus.Array([
                dbus.Struct((i, {"description": o.get("description", ""),
                                 "trigger_description": o.get("preferred_trigger", "")}),
                            signature="sa{sv}")
                for i, o in shortcuts], signature="(sa{sv})")
            results = (0, {"shortcuts": given})
        GLib.idle_add(lambda: request.Response(dbus.UInt32(results[0]), results[1]) and False)
        return dbus.ObjectPath(path)

    @dbus.service.signal(IFACE, signature="osta{sv}")
    def Activated(self, session, shortcut, timestamp, options):
        pass

    @dbus.service.method("org.parlavo2000.TestPortal", in_signature="s", out_signature="")
    def Press(self, shortcut):
        if self.session:
            self.Activated(dbus.ObjectPath(self.session), shortcut, dbus.UInt64(0), {})

    @dbus.service.method("org.parlavo2000.TestPortal", in_signature="", out_signature="as")
    def Asked(self):
        return self.asked

    @dbus.service.method("org.parlavo2000.TestPortal", in_signature="", out_signature="s")
    def SessionPath(self):
        return self.session or ""


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus)
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, portal


if __name__ == "__main__":
    main()
