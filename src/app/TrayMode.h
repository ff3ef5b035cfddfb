// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTextEdit;
class QWidget;

// The main window's life beside the tray: hidden, the program lives on as its
// tray icon (whose menu reads aloud while the window stays hidden); a left
// press on the icon or the menu's "Activate" brings the window back. Hiding
// and showing never touch the reading. Without a notification area the
// window hides all the same and a second launch brings it back.
class TrayMode {
public:
    struct Parts {
        QWidget& form;
        QTextEdit& memo;
    };

    explicit TrayMode(Parts parts);

    // Left press on the tray icon, and the tray menu's "Activate": the window
    // comes back from minimised or the tray, with the focus in the editor.
    void oxForm1TrayClick();
    void popTrayActivateClick();
    // The caption's "Tray" button and File > "E&xit to System Tray".
    void oxForm1ButtonClick();
    void mnuFileExitClick();

private:
    Parts m;
};
