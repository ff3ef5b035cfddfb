// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class HelpArea;
class QObject;
struct HelpControls;
struct MainControls;

// Connects the links and the Help menu's entries to their handlers, each run
// inside the error report. `context` ends the connections when it goes.
void WireHelp(HelpArea& help, const HelpControls& h, const MainControls& c, QObject* context);
