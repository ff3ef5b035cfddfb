// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/richtext/DocumentFile.h"

#include <QString>

// What the other areas ask of the editor's document: the shipped files they
// load into the editor, the current file and the status bar's text. The
// document area (documents/) answers it.
class DocumentAccess {
public:
    // Shown in place of a shipped file that is missing.
    static inline const QString MissingFileText = QStringLiteral(
        "Parlavo file does not exist. \n\nRe-install Parlavo if you want to view this file.");
    // The open dialog's one entry: its description, then its three patterns;
    // the third has no dot and so takes every name ending in "pvs".
    static inline const QString OpenFilter = QStringLiteral(
        "Text File (*.txt), Rich Text Format (*.rtf),Parlavo Speech(*.pvs) (*.txt *.rtf *pvs)");

    virtual ~DocumentAccess() = default;

    // Full path of the shipped file `name` ("Help\pvInstructions.rtf").
    virtual QString AppFile(const QString& name) const = 0;
    // True when no file exists at `path`: the editor then holds
    // MissingFileText. False leaves the editor untouched.
    virtual bool CheckAppFile(const QString& path) = 0;
    // Loads the shipped file `name` into the editor; the current file and
    // the status bar stay as they are. Raises the load failures.
    virtual void LoadDocument(const QString& name) = 0;
    // Loads the file at the full path `path`; returns the form it holds.
    virtual DocumentFile::Form LoadFile(const QString& path) = 0;
    // Loads a fetched web page at `path`; of HTML only the main article.
    // `contentType` is the answer's Content-Type header (DocumentFile::Load).
    virtual DocumentFile::Form LoadWebPage(const QString& path, const QByteArray& contentType) = 0;
    // Makes `path` the current file and shows it in the status bar.
    virtual void SetCurrentFile(const QString& path) = 0;
    // No current file: the status bar shows "Untitled".
    virtual void SetUntitled() = 0;
    // The status bar's one text.
    virtual void ShowStatus(const QString& text) = 0;
};
