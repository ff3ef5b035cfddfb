// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/DocumentAccess.h"
#include "platform/richtext/DocumentFile.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class DocumentDrop;
class DocumentPrinter;
class FindDialog;
class QLabel;
class QMenu;
class QTextDocument;
class QTextEdit;
class QWidget;

// The editor's document: its name, the status bar's text, the loading of
// files into the editor and the commands of the File and Edit menus and of
// the editor's pop-up menu that act on it.
//
// CurrentFileName is the full path of the document last opened or saved
// through the File menu (or loaded as the start file); empty when there is
// none. Other loads (help and sample files, fetched pages, a launch file)
// leave it as it was. There is no record of unsaved changes: every command
// replaces the editor's content without asking.
//
// Save writes the current file in the form it had when it was opened: a
// file of plain text stays plain text in its own encoding, RTF stays RTF.
// Save As writes plain text to a ".txt" name (or with the dialog's "Text
// File" entry) and RTF otherwise.
class DocumentArea : public DocumentAccess {
public:
    // File > Open's entry after OpenFilter, for documents of other kinds.
    static const QString DocumentsFilter;
    // The save dialog's three entries (the open dialog's one is OpenFilter).
    static const QString SaveFilter;
    static const QString DefaultExt;
    static const QString PrintTitle;
    static const QString TextNotFound;
    // Added to the status bar's path when plain text meant for Windows-1252
    // was saved as UTF-8.
    static const QString SavedAsUtf8Note;

    struct Parts {
        QTextEdit& memo;
        QLabel& statusText; // the status bar's one text
        // The program's folder, with a trailing '/'.
        QString appFolder;
        // The dialogs' folder, without a trailing separator.
        QString readingsFolder;
        // The editor's pop-up menu and the "..." button that opens it.
        QMenu* popMemo = nullptr;
        QWidget* popUpButton = nullptr;
        // Stops the reading before a file is opened (empty = nothing to stop).
        std::function<void()> stopReading;
    };

    explicit DocumentArea(Parts parts);
    ~DocumentArea() override;
    DocumentArea(const DocumentArea&) = delete;
    DocumentArea& operator=(const DocumentArea&) = delete;

    const QString& CurrentFileName() const { return m_currentFileName; }
    // What is read, for the media player and a saved reading's tags: the
    // document's file name without its folder and extension, or for an
    // untitled text its first line with words in it (at most 60
    // characters). Only the blocks up to that line are looked at.
    QString Title() const;
    static QString TitleOf(const QString& fileName, const QTextDocument& document);
    // Makes `path` the current file name and shows it in the status bar.
    // Until the file is loaded, its form is taken from its name.
    void SetCurrentFile(const QString& path) override;
    // The form Save writes the current file in.
    const DocumentFile::Form& CurrentFileForm() const { return m_currentForm; }
    // No current file: the status bar shows "Untitled".
    void SetUntitled() override;
    // The status bar's one text.
    void ShowStatus(const QString& text) override;
    QString StatusText() const;

    // Loads the shipped file `name` ("Help\pvInstructions.rtf") of the
    // program's folder into the editor, replacing its content. The current
    // file name and the status bar stay as they are. Raises the load
    // failures.
    void LoadDocument(const QString& name) override;
    // Loads the file at the full path `path` the way LoadDocument loads;
    // returns the form the file holds.
    DocumentFile::Form LoadFile(const QString& path) override;
    // Loads a fetched web page the same way; in HTML only its main article
    // is kept.
    DocumentFile::Form LoadWebPage(const QString& path, const QByteArray& contentType) override;
    // Opens the file at `path` as File > Open does once a name is chosen
    // (also for a file dropped onto the editor). A document read from
    // another kind of file (PDF, EPUB, ...) gets no current file name, so
    // Save asks for one and never writes over the original.
    void OpenFile(const QString& path);
    // True when no file exists at the full path `path`: the editor then holds
    // the "does not exist" text. False leaves the editor untouched.
    bool CheckAppFile(const QString& path) override;
    // Full path of the shipped file `name`.
    QString AppFile(const QString& name) const override;

    // File menu. New and Close are one command.
    void mnuFileCloseClick();
    void mnuFileOpenClick();
    void mnuFileSaveClick();
    void Saveas1Click();
    void mnuFilePrintClick();
    // Print...: the system's print dialog (printer, pages, print to a PDF
    // file), then the job; a cancelled dialog prints nothing.
    void mnuFilePrintDialogClick();

    // Edit menu: each gives the editor the focus first.
    void mnuCutClick();
    void mnuCopyClick();
    void mnuPasteClick();
    void SelectAllCtrlA1Click();
    void Delete1Click();
    void mnuFindClick();

    // The editor's pop-up menu: cut, copy and paste act without moving the
    // focus; the others are their Edit-menu twins.
    void popCutClick();
    void popCopyClick();
    void popPasteClick();
    void SelectAll1Click() { SelectAllCtrlA1Click(); }
    void Delete2Click() { Delete1Click(); }

    // The "..." button: the pop-up menu opens at its top-left corner.
    void btnPopUpClick();

    // Find Next: searches forward from the end of the selection, ignoring
    // case; selects the occurrence or says "Text not found".
    void findDialogFind();
    // The modeless find dialog (made on first use).
    FindDialog& findDialog();

private:
    DocumentFile::Form Load(const QString& path, bool webPage, const QByteArray& contentType = {});
    // Saves to `path` in `form`; then `path` is the current file, in the
    // form written (the status bar changes for a new name or a note only).
    void SaveTo(const QString& path, const DocumentFile::Form& form);
    void MakeReadingsFolder() const;
    void FocusEditor();

    Parts m;
    QString m_currentFileName;
    DocumentFile::Form m_currentForm;
    QPointer<FindDialog> m_findDialog;
    std::unique_ptr<DocumentPrinter> m_printer;
    DocumentDrop* m_drop = nullptr; // owned by the editor
};
