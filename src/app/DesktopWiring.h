// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class TfrmMain;

// Puts the running program on the desktop's session bus: the reading as a
// media player (its status followed from the speech component's audio start
// and stop, its commands the reading's Play, Pause and Rewind) and the
// application's actions read-clipboard, read-selection, pause, stop and
// show; and the global shortcuts with their page of the options panel. All
// of it joins once the window has been painted (or after a few seconds for a
// window that is not shown), so the bus is not waited on before the window
// shows. Without a session bus (DBUS_SESSION_BUS_ADDRESS unset, or a bus
// that refuses) the program runs as before and says why on standard error.
// The returned object holds them; it goes before the window.
std::unique_ptr<QObject> WireDesktop(TfrmMain& frm);
