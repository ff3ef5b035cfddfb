// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentArea.h"

#include "documents/DocumentDrop.h"
#include "documents/DocumentPrinter.h"
#include "documents/FindDialog.h"
#include "platform/base/AppFiles.h"
#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ErrorReport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

const QString DocumentArea::DocumentsFilter =
    QStringLiteral("Documents (*.pdf *.epub *.docx *.odt *.html *.htm *.xhtml *.md *.markdown)");
const QString DocumentArea::SaveFilter =
    QStringLiteral("Parlavo Speech(*.pvs);;Text File (*.txt);;Rich Text Format (*.rtf)");
const QString DocumentArea::DefaultExt = QStringLiteral("pvs");
const QString DocumentArea::PrintTitle = QStringLiteral("Parlavo Print");
const QString DocumentArea::TextNotFound = QStringLiteral("Text not found");
const QString DocumentArea::SavedAsUtf8Note =
    QStringLiteral(" (saved as UTF-8: Windows-1252 lacks some of its characters)");

namespace {

const QString kUntitled = QStringLiteral("Untitled");
const QString kAppTitle = QStringLiteral("Parlavo 2000");

} // namespace

DocumentArea::DocumentArea(Parts parts)
    : m(std::move(parts)), m_printer(std::make_unique<DocumentPrinter>()) {
    m_drop = new DocumentDrop(&m.memo, [this](const QString& path) { OpenFile(path); });
    m.memo.viewport()->installEventFilter(m_drop);
}

DocumentArea::~DocumentArea() {
    delete m_findDialog.data();
}

void DocumentArea::SetCurrentFile(const QString& path) {
    m_currentFileName = path;
    m_currentForm = DocumentFile::FormForSaveAs(path, false, {});
    ShowStatus(path);
}

void DocumentArea::SetUntitled() {
    m_currentFileName.clear();
    m_currentForm = {};
    ShowStatus(kUntitled);
}

void DocumentArea::ShowStatus(const QString& text) {
    m.statusText.setText(text);
}

QString DocumentArea::StatusText() const {
    return m.statusText.text();
}

QString DocumentArea::AppFile(const QString& name) const {
    return AppFiles::Resolve(m.appFolder, name);
}

void DocumentArea::LoadDocument(const QString& name) {
    LoadFile(AppFile(name));
}

DocumentFile::Form DocumentArea::LoadFile(const QString& path) {
    return Load(path, false);
}

DocumentFile::Form DocumentArea::LoadWebPage(const QString& path, const QByteArray& contentType) {
    return Load(path, true, contentType);
}

DocumentFile::Form DocumentArea::Load(const QString& path, bool webPage,
                                      const QByteArray& contentType) {
    // A big plain text goes in piece by piece, the window answering meanwhile;
    // its form is known once a worker thread has read all of it.
    DocumentFile::Form form =
        DocumentFile::Load(path, *m.memo.document(), webPage, true, contentType,
                           [this, path](const DocumentFile::Form& found, const QString& failure) {
                               if (!failure.isEmpty())
                                   ShowStatus(failure);
                               else if (path == m_currentFileName)
                                   m_currentForm = found;
                           });
    // A loaded document is read and searched from its start.
    m.memo.moveCursor(QTextCursor::Start);
    if (DocumentFeed* feed = DocumentFeed::Running(*m.memo.document()))
        feed->OnFirstText([this] { m.memo.moveCursor(QTextCursor::Start); });
    // The current file read again (the start file): Save writes it alike,
    // or asks for a name when it came from another kind of document.
    if (path == m_currentFileName) {
        m_currentForm = form;
        if (form.converted)
            m_currentFileName.clear();
    }
    return form;
}

bool DocumentArea::CheckAppFile(const QString& path) {
    if (QFileInfo::exists(path))
        return false;
    m.memo.clear();
    m.memo.setPlainText(MissingFileText);
    return true;
}

void DocumentArea::FocusEditor() {
    m.memo.setFocus();
}

void DocumentArea::mnuFileCloseClick() {
    FocusEditor();
    m.memo.clear();
    SetUntitled();
}

void DocumentArea::MakeReadingsFolder() const {
    // Made when first needed, so the user's documents folder gains no empty
    // folder from merely starting the program.
    QDir().mkpath(m.readingsFolder);
}

void DocumentArea::mnuFileOpenClick() {
    MakeReadingsFolder();
    const QString chosen =
        Dialogs::GetOpenFileNameAnyName(QStringLiteral("Open"), m.readingsFolder,
                                        OpenFilter + QStringLiteral(";;") + DocumentsFilter);
    if (chosen.isEmpty())
        return;
    OpenFile(QFileInfo(chosen).absoluteFilePath());
}

void DocumentArea::OpenFile(const QString& path) {
    if (m.stopReading)
        m.stopReading();
    // A file that cannot be loaded leaves the editor and the name as they were.
    const DocumentFile::Form form = LoadFile(path);
    SetCurrentFile(path);
    m_currentForm = form;
    if (form.converted)
        m_currentFileName.clear(); // the status bar still names it
    FocusEditor();
}

void DocumentArea::mnuFileSaveClick() {
    if (m_currentFileName.isEmpty()) {
        Saveas1Click();
        return;
    }
    SaveTo(m_currentFileName, m_currentForm);
    FocusEditor();
}

void DocumentArea::Saveas1Click() {
    // An unnamed document is proposed as "Untitled" in the readings folder;
    // it stays unnamed unless the dialog gives it a name.
    const QString name = m_currentFileName.isEmpty() ? kUntitled : m_currentFileName;
    const bool hasFolder = name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
    const QString proposed = hasFolder ? name : m.readingsFolder + QLatin1Char('/') + name;
    MakeReadingsFolder();
    QString entry;
    const QString chosen = Dialogs::GetSaveFileName(QStringLiteral("Save As"), proposed, SaveFilter,
                                                    DefaultExt, &entry);
    if (chosen.isEmpty())
        return;
    DocumentFeed::Finish(*m.memo.document()); // the form of a document still loading
    const QString path = QFileInfo(chosen).absoluteFilePath();
    const bool textChosen = entry.startsWith(QLatin1String("Text File"));
    const DocumentFile::Form form = DocumentFile::FormForSaveAs(path, textChosen, m_currentForm);
    SaveTo(path, form);
    FocusEditor();
}

void DocumentArea::SaveTo(const QString& path, const DocumentFile::Form& form) {
    DocumentFeed::Finish(*m.memo.document()); // all of a document still loading
    // Written beside the file and put in its place only when complete: a
    // failed save leaves the old file as it was.
    const DocumentFile::Form written = DocumentFile::Save(*m.memo.document(), path, form);
    // Compared before the current form (which `form` may be) changes.
    const bool fellBackToUtf8 = written != form;
    if (path != m_currentFileName)
        SetCurrentFile(path); // Save As; Save leaves the status bar alone
    m_currentForm = written;
    if (fellBackToUtf8)
        ShowStatus(path + SavedAsUtf8Note);
}

void DocumentArea::mnuFilePrintClick() {
    DocumentFeed::Finish(*m.memo.document());
    m_printer->Print(*m.memo.document(), PrintTitle);
}

void DocumentArea::mnuFilePrintDialogClick() {
    DocumentFeed::Finish(*m.memo.document());
    m_printer->PrintWithDialog(*m.memo.document(), PrintTitle, m.memo.window());
}

void DocumentArea::mnuCutClick() {
    FocusEditor();
    m.memo.cut();
}

void DocumentArea::mnuCopyClick() {
    FocusEditor();
    m.memo.copy();
}

void DocumentArea::mnuPasteClick() {
    FocusEditor();
    m.memo.paste();
}

void DocumentArea::SelectAllCtrlA1Click() {
    FocusEditor();
    m.memo.selectAll();
}

void DocumentArea::Delete1Click() {
    FocusEditor();
    m.memo.clear();
}

void DocumentArea::popCutClick() {
    m.memo.cut();
}

void DocumentArea::popCopyClick() {
    m.memo.copy();
}

void DocumentArea::popPasteClick() {
    m.memo.paste();
}

void DocumentArea::btnPopUpClick() {
    if (m.popMemo && m.popUpButton)
        m.popMemo->popup(m.popUpButton->mapToGlobal(QPoint(0, 0)));
}

FindDialog& DocumentArea::findDialog() {
    if (!m_findDialog) {
        m_findDialog = new FindDialog(m.memo.window());
        QObject::connect(m_findDialog.data(), &FindDialog::Find, m_findDialog.data(),
                         ErrorReport::Guarded([this] { findDialogFind(); }));
    }
    return *m_findDialog;
}

void DocumentArea::mnuFindClick() {
    FocusEditor();
    FindDialog& dialog = findDialog();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void DocumentArea::findDialogFind() {
    const QString what = findDialog().FindText();
    if (what.isEmpty())
        return;
    DocumentFeed::Finish(*m.memo.document());
    const QTextCursor selection = m.memo.textCursor();
    const int start = selection.selectionEnd();
    // The editor's plain text has one character per document position.
    // Matching ignores case character by character, so the occurrence has
    // the find text's length.
    const qsizetype found =
        DocumentFeed::PlainText(*m.memo.document()).indexOf(what, start, Qt::CaseInsensitive);
    if (found < 0) {
        Dialogs::Information(kAppTitle, TextNotFound);
        return;
    }
    FocusEditor();
    QTextCursor cursor(m.memo.document());
    cursor.setPosition(static_cast<int>(found));
    cursor.setPosition(static_cast<int>(found + what.size()), QTextCursor::KeepAnchor);
    m.memo.setTextCursor(cursor);
}

QString DocumentArea::Title() const {
    return TitleOf(m_currentFileName, *m.memo.document());
}

QString DocumentArea::TitleOf(const QString& fileName, const QTextDocument& document) {
    if (!fileName.isEmpty())
        return QFileInfo(fileName).completeBaseName();
    constexpr qsizetype kLongest = 60;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        // A block may hold several lines (Shift+Enter).
        const QStringList lines = block.text().split(QChar::LineSeparator);
        for (const QString& line : lines) {
            const QString words = line.simplified();
            if (!words.isEmpty())
                return words.left(kLongest);
        }
    }
    return QString();
}
