// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QFont;
class QMessageBox;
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
    // A file dialog as it was asked for.
    struct FileRequest {
        QString kind; // "open", "save"
        QString caption;
        QString place;  // starting folder, or the proposed file name
        QString filter; // entries separated by ";;"
        QString defaultSuffix;
    };

    // Parent for the dialogs shown for real (the main window).
    static void SetParent(QWidget* parent);

    static QString GetOpenFileName(const QString& caption, const QString& folder,
                                   const QString& filter);
    // An open dialog that also accepts a typed name of a file that does not
    // exist (the caller then reports the failure to open it).
    static QString GetOpenFileNameAnyName(const QString& caption, const QString& folder,
                                          const QString& filter);
    // `proposed` is the proposed file name with its folder; the dialog opens
    // in that folder. The first filter entry is selected; a name typed
    // without an extension gets the chosen entry's (`defaultSuffix` when the
    // entry has none). An existing file is replaced without asking. The
    // chosen entry goes to `selectedFilter` when given.
    static QString GetSaveFileName(const QString& caption, const QString& proposed,
                                   const QString& filter, const QString& defaultSuffix,
                                   QString* selectedFilter = nullptr);

    // The message box the program shows: wide enough for its title to
    // stand whole in the caption bar beside the bar's icon and buttons.
    static std::unique_ptr<QMessageBox>
    MakeMessageBox(int icon, const QString& title, const QString& text, QWidget* parent = nullptr);
    // The width a caption bar needs for `title`: the text in a bold caption
    // font, the window icon and three caption buttons.
    static int TitleRoom(const QString& title, const QFont& font);

    static void Critical(const QString& title, const QString& text);
    static void Information(const QString& title, const QString& text);
    static void Warning(const QString& title, const QString& text);

    // Test seam.
    static void SetTestMode(bool on);
    static bool TestMode();
    // The answer of the next file dialog; a save dialog's chosen entry is
    // `filter`, or its first entry when empty.
    static void AnswerNextFileName(const QString& path, const QString& filter = QString());
    static QList<Message>& Shown();
    static QList<FileRequest>& FileRequests();
    static void Reset();
};
