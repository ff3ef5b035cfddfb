// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;
class ReadingController;
class TTTS;
struct MainControls;

// Connects the main window's reading controls to the reading controller,
// each handler run inside the error report: the round buttons Play and
// Pause, the reading entries of the pop-up and tray menus, a mouse press in the editor, the
// opening of the main-menu titles, and the speech component's notifications.
// `context` ends the connections when it goes.
void WireReading(ReadingController& reading, TTTS& tts, const MainControls& c, QObject* context);
