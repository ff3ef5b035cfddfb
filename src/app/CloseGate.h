// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a close request that reaches the main window ends the program:
// allowed while the window is out of sight (hidden, or minimised in place of
// hiding) and for "Terminate Parlavo"; refused while it is shown, when the
// close only hides it. The window owns it; the tray mode allows it when it
// hides the window.
class CloseGate {
public:
    bool Allowed() const { return m_allowed; }
    void SetAllowed(bool allowed) { m_allowed = allowed; }

private:
    bool m_allowed = false;
};
