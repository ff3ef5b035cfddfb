// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class TfrmMain;

// Puts the running program on the desktop's session bus: the reading as a
// media player (its status followed from the speech component's audio start
// and stop, its commands the reading's Play, Pause and Rewind) and the
// application's actions read-clipboard, read-selection, pause, stop and
// show. Without a session bus (DBUS_SESSION_BUS_ADDRESS unset, or a bus
// that refuses) the program runs as before and says why on standard error.
// The returned object holds both; it goes before the window.
std::unique_ptr<QObject> WireDesktop(TfrmMain& frm);
