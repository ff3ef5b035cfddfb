// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class KrIni;
class QCheckBox;
class QComboBox;
class QTabWidget;
class QTextEdit;
class ReadingLook;

// The options panel's "Reading" page: whether the sentence being read is
// lit beside the word, and the colours of both, from small lists. A colour
// on which the editor's text (or the word's own text) would fall below the
// readable contrast is shown but cannot be chosen.
//
// Kept in pv.ini, section [Reading]: SentenceHighlight (1 or 0),
// SentenceColour and WordColour (a colour's name in the lists). A missing or
// unknown key keeps the default: the sentence lit in pale yellow, the word
// in the editor's own selection colours.
class ReadingTab : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        QTabWidget& tabs; // the page is added to it
        KrIni& ini;
        ReadingLook& look;
        QTextEdit& memo; // whose text colour the sentence's must suit
    };

    explicit ReadingTab(Parts parts);

    // Reads the choices kept in pv.ini and applies them.
    void Restore();
    // Enables the colours the editor's text can be read on now.
    void RefreshReadable();

    QCheckBox* chkSentence = nullptr;
    QComboBox* cmbSentenceColour = nullptr;
    QComboBox* cmbWordColour = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The chosen look, shown in the editor.
    void ShowLook();
    void Apply();
    bool m_restoring = false;
    QTabWidget& m_tabs;
    KrIni& m_ini;
    ReadingLook& m_look;
    QTextEdit& m_memo;
};
