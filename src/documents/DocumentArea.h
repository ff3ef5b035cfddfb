// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QTextEdit;

// The editor's document: its name, the status bar's text and the loading of
// files into the editor.
//
// CurrentFileName is the full path of the document last opened or saved
// through the File menu (or loaded as the start file); empty when there is
// none. Other loads (help and sample files, fetched pages, a launch file)
// leave it as it was.
class DocumentArea {
public:
    static const QString MissingFileText;

    struct Parts {
        QTextEdit& memo;
        QLabel& statusText; // the status bar's one text
        // The program's folder, with a trailing '/'.
        QString appFolder;
        // The dialogs' folder, without a trailing separator.
        QString readingsFolder;
    };

    explicit DocumentArea(Parts parts);

    const QString& CurrentFileName() const { return m_currentFileName; }
    // Makes `path` the current file name and shows it in the status bar.
    void SetCurrentFile(const QString& path);
    // No current file: the status bar shows "Untitled".
    void SetUntitled();
    // The status bar's one text.
    void ShowStatus(const QString& text);
    QString StatusText() const;

    // Loads the shipped file `name` ("Help\pvInstructions.rtf") of the
    // program's folder into the editor, replacing its content. The current
    // file name and the status bar stay as they are. Raises the load
    // failures.
    void LoadDocument(const QString& name);
    // Loads the file at the full path `path` the way LoadDocument loads.
    void LoadFile(const QString& path);
    // True when no file exists at the full path `path`: the editor then holds
    // the "does not exist" text. False leaves the editor untouched.
    bool CheckAppFile(const QString& path);
    // Full path of the shipped file `name`.
    QString AppFile(const QString& name) const;

private:
    Parts m;
    QString m_currentFileName;
};
