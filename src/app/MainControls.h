// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "options/OptionsControls.h"
#include "voices/VoiceControls.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTextEdit;
class QWidget;
class PictureBackdrop;
class TBevelPanel;
class THemisphereButton;
class TKITTScanner;
class ToxForm;
class ToxPopupMenu;

// Every control of the main window by its design name. The window owns the
// controls; these are plain pointers into it. Each area is handed only its
// own part (the options panel, the voice controls) or the few controls it
// acts on; this whole set stays with the window and its wiring.
struct MainControls {
    // Client area: everything below the caption bar and the menu bar.
    QWidget* client = nullptr;

    // Pictures and labels.
    PictureBackdrop* imgBackGround = nullptr;
    QLabel* lblParlavo = nullptr;
    QLabel* lblUpgrade = nullptr;
    QLabel* lblQuillmoor = nullptr;

    // Editor.
    QFrame* panMemo = nullptr;
    QTextEdit* Memo1 = nullptr;

    // The options panel (its pages are filled by their own areas).
    OptionsPanelControls options;

    // Control column.
    THemisphereButton* btnPlay = nullptr;
    THemisphereButton* btnPause = nullptr;
    THemisphereButton* btnPopUp = nullptr;
    THemisphereButton* btnHelp = nullptr;
    TKITTScanner* KITTScanner1 = nullptr;
    // The voice area's controls among them.
    VoiceControls voice;

    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusBar1Text = nullptr;     // the document's name
    QLabel* StatusBar1Language = nullptr; // the language heard, when not the voice's own

    // Skin: caption bar and tray icon.
    ToxForm* oxForm1 = nullptr;

    // Main menu.
    QMenuBar* oxMenu1 = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* mnuFileSaveAudio = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFilePrintDialog = nullptr; // the system's print dialog first
    QAction* mnuFileExit = nullptr;
    QAction* Terminate1 = nullptr;

    QMenu* mnuEdit = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* SelectAllCtrlA1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* mnuFind = nullptr;
    QAction* Options1 = nullptr;

    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpHome = nullptr;
    QAction* mnuMail = nullptr;
    QAction* mnuHelpAbout = nullptr;

    // Editor pop-up menu.
    ToxPopupMenu* popMemo = nullptr;
    QAction* popCut = nullptr;
    QAction* popCopy = nullptr;
    QAction* popPaste = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* Delete2 = nullptr;
    QAction* popPlay = nullptr;
    QAction* popPause = nullptr;
    QAction* popRewind = nullptr;
    QAction* popPastePlay = nullptr;
    QAction* popPlaySelection = nullptr;
    QAction* OptionsSettings1 = nullptr;

    // Tray menu.
    ToxPopupMenu* popTray = nullptr;
    QAction* TermintateParlavo1 = nullptr;
    QAction* popTrayPlay = nullptr;
    QAction* popTrayPause = nullptr;
    QAction* popTrayRewind = nullptr;
    QAction* popTrayActivate = nullptr;
    QAction* popTrayPastePlay = nullptr;
};
