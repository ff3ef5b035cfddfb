// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class OptionsArea;
class StartupSource;
class QObject;
struct MainControls;

// Connects the options panel's controls to the options area, each handler
// run inside the error report: "?" and the "Options && Settings" pop-up
// entry, Edit > "&Options", OK, the start-up choices (whenever one becomes
// the selected one, by the user or by the program), Browse and Test.
// `context` ends the connections when it goes.
void WireOptions(OptionsArea& options, StartupSource& startup, const MainControls& c,
                 QObject* context);
