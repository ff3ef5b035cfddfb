// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class GlobalShortcuts;
class KrIni;
class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QTabWidget;

// The options panel's "Shortcuts" page: a key that reads the selection and
// one that reads the clipboard from any program, each off unless ticked
// (Ctrl+Alt+R and Ctrl+Alt+C are suggested), which way the desktop takes
// them and what became of each (taken by another program, refused, ...).
//
// Kept in pv.ini, section [Shortcuts]: ReadSelection and ReadClipboard, the
// key in Qt's portable notation ("Ctrl+Alt+R"); a missing or empty key is
// off.
class ShortcutsPage : public QWidget {
    Q_OBJECT
public:
    static const QString SelectionId; // "read-selection"
    static const QString ClipboardId; // "read-clipboard"

    struct Parts {
        QTabWidget& tabs; // the page is added to it
        KrIni& ini;
        GlobalShortcuts& shortcuts;
    };

    explicit ShortcutsPage(Parts parts);

    // Reads the choices kept in pv.ini and hands them to the shortcuts.
    void Restore();

    QCheckBox* chkSelection = nullptr;
    QKeySequenceEdit* keySelection = nullptr;
    QLabel* lblSelectionState = nullptr;
    QCheckBox* chkClipboard = nullptr;
    QKeySequenceEdit* keyClipboard = nullptr;
    QLabel* lblClipboardState = nullptr;
    QLabel* lblWay = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Apply();
    void ShowState();

    bool m_restoring = false;
    QTabWidget& m_tabs;
    KrIni& m_ini;
    GlobalShortcuts& m_shortcuts;
};
