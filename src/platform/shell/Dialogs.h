// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The modal dialogs of the program, behind one seam so that tests can answer
// them in advance and see what they showed.
//
// In test mode no dialog is shown: file dialogs take the next queued answer
// (an empty answer, or none queued, is a cancel), message boxes are recorded
// and answered with OK.
class Dialogs {
public:
    struct Message {
        QString kind; // "critical", "information", "warning"
        QString title;
        QString text;
    };

    // Parent for the dialogs shown for real (the main window).
    static void SetParent(QWidget* parent);

    static QString GetOpenFileName(const QString& caption, const QString& folder,
                                   const QString& filter);
    static QString GetSaveFileName(const QString& caption, const QString& proposed,
                                   const QString& filter, const QString& defaultSuffix);

    static void Critical(const QString& title, const QString& text);
    static void Information(const QString& title, const QString& text);
    static void Warning(const QString& title, const QString& text);

    // Test seam.
    static void SetTestMode(bool on);
    static bool TestMode();
    static void AnswerNextFileName(const QString& path);
    static QList<Message>& Shown();
    static void Reset();
};
