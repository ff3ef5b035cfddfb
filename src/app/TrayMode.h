// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

#include "app/CloseGate.h"

class QTextEdit;
class QWidget;

// The main window's life beside the tray: hidden, the program lives on as its
// tray icon (whose menu reads aloud while the window stays hidden); a left
// press on the icon or the menu's "Activate" brings the window back. Hiding
// and showing never touch the reading.
//
// A desktop without a notification area would leave a hidden window no way
// back but a second launch: there the window is minimised instead, and the
// status bar says why, once.
class TrayMode {
public:
    struct Parts {
        QWidget& form;
        QTextEdit& memo;
        // Set while the window is out of sight (hidden, or minimised in its
        // place): a close request that reaches it then ends the program.
        CloseGate& closing;
        // Shows a text in the status bar.
        std::function<void(const QString&)> showStatus;
    };

    // Told in the status bar the first time the window is minimised in
    // place of hiding.
    static const QString NoTrayNotice;

    explicit TrayMode(Parts parts);

    // Whether the desktop has a notification area to hide to. Tests may
    // decide it for every window (empty: ask the desktop).
    static bool TrayAvailable();
    static void SetTrayAvailableForTests(std::function<bool()> available);

    // Left press on the tray icon, and the tray menu's "Activate": the window
    // comes back from minimised or the tray, with the focus in the editor.
    void oxForm1TrayClick();
    void popTrayActivateClick();
    // The caption's "Tray" button and File > "E&xit to System Tray".
    void oxForm1ButtonClick();
    void mnuFileExitClick();
    // Hides the window to the tray, or minimises it without a tray.
    void HideToTray();

private:
    Parts m;
    bool m_toldNoTray = false;
};
