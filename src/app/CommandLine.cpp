// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "areas/LaunchRequest.h"

#include "documents/DocumentArea.h"
#include "platform/desktop/PrimarySelection.h"
#include "platform/speech/TTTS.h"
#include "reading/ReadingController.h"

#include <QTextEdit>

namespace {

// "-clip" is matched exactly against each argument by Text, while "clip", "File" and "sel" are the
// launch-mode values stored in the launch request and compared by LoadLaunchFile and
// ServeLaunchMode.
const QString kClip = QStringLiteral("-clip");
const QString kClipMode = QStringLiteral("clip");
const QString kFileMode = QStringLiteral("File");
const QString kSelectionMode = QStringLiteral("sel");
// Loaded before the clipboard is pasted, so the pasted text starts from the
// editor's plain formatting.
const QString kClearingPage = QStringLiteral("help\\pvClear.rtf");

// A function-local static gives SetArguments and Arguments one shared list for the whole process,
// built on first use.
QStringList& LaunchArguments() {
    static QStringList arguments;
    return arguments;
}

} // namespace

const QString CommandLine::SelectionOption = QStringLiteral("-sel");

CommandLine::CommandLine(Parts parts) : m(std::move(parts)) {}

void CommandLine::SetArguments(const QStringList& arguments) {
    LaunchArguments() = arguments;
}

QStringList CommandLine::Arguments() {
    return LaunchArguments();
}

QString CommandLine::Text(const QStringList& arguments, bool* clip) {
    if (clip)
        *clip = false;
    QString text;
    // Example: {"C:\pv\PV.exe", "a.rtf"} gives "C:\pv\PV.exe " after the first pass, which holds
    // ".EXE" and is cleared, then "a.rtf ". The test runs on the text gathered so far, so any
    // later argument holding ".exe" also drops everything before it.
    for (const QString& argument : arguments) {
        if (clip && argument == kClip)
            *clip = true;
        text += argument + QLatin1Char(' ');
        // Everything up to the program's own path is dropped.
        if (text.contains(QLatin1String(".EXE"), Qt::CaseInsensitive))
            text.clear();
    }
    return text;
}

QString CommandLine::TrimEnd(const QString& text) {
    // Only U+0020 is stripped: "a.rtf  " becomes "a.rtf" and "   " becomes empty, but a trailing
    // tab stays.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString CommandLine::ReadCommandLine(const QStringList& arguments) {
    // Clearing first keeps an earlier mode from surviving. "-clip" wins when both options are
    // present.
    m.launch.Clear();
    bool clip = false;
    QString text = Text(arguments, &clip);
    if (clip)
        m.launch.Set(kClipMode);
    else if (arguments.contains(SelectionOption))
        m.launch.Set(kSelectionMode);
    return text;
}

void CommandLine::ReadAtCreation(const QStringList& arguments) {
    if (arguments.isEmpty())
        return;
    // A text of spaces alone returns before the engine is prepared, so a bare launch starts
    // nothing.
    const QString text = TrimEnd(ReadCommandLine(arguments));
    if (text.isEmpty())
        return;
    // This launch reads a document or the clipboard as soon as the window is
    // up: the speech engine starts now, while the window is built.
    TTTS::Prepare(m.tts.GetOutput());
    LoadLaunchFile(text);
}

void CommandLine::LoadLaunchFile(const QString& path) {
    // In clip or selection mode the text is the option rather than a path, so nothing is loaded.
    // Otherwise the editor is emptied first and the "File" mode lets ServeLaunchMode read the
    // result.
    if (m.launch.Mode() == kClipMode || m.launch.Mode() == kSelectionMode)
        return;
    m.memo.clear();
    m.documents.LoadFile(path);
    m.launch.Set(kFileMode);
}

void CommandLine::RestoreForReading() {
    m.tts.EnsureActive();
    m.tts.AudioReset();
    m.tts.SetActive(false);
    m.tts.EnsureActive();
    m.reading.SetSuppressHighlight(false);
    if (m.showMainWindow)
        m.showMainWindow();
}

void CommandLine::WMHandOff(const QString& text) {
    // The trimmed text is compared whole, so an option is only recognised alone: "-clip a.rtf"
    // takes the document branch as a path.
    const QString path = TrimEnd(text);
    if (path.isEmpty()) {
        // A launch with nothing to read only brings this instance forward.
        if (m.showMainWindow)
            m.showMainWindow();
        return;
    }
    if (path == SelectionOption) {
        RestoreForReading();
        ReadSelection();
    } else if (path != kClip) {
        LoadLaunchFile(path);
        RestoreForReading();
        Speak();
    } else {
        RestoreForReading();
        if (ReadingController::ClipboardHasText()) {
            m.documents.LoadDocument(kClearingPage);
            m.reading.ReplaceByClipboard();
            Speak();
        } else {
            m.reading.SpeakNoClipboardText();
        }
    }
    // Clearing the mode after every non-empty hand-off keeps a later ServeLaunchMode from reading
    // the same request again.
    m.launch.Clear();
}

void CommandLine::ServeLaunchMode() {
    // Each mode is served once and then cleared, and an empty mode does nothing. Unlike WMHandOff,
    // the clip branch pastes without loading the clearing page.
    if (m.launch.Mode() == kFileMode) {
        m.tts.EnsureActive();
        m.reading.SetSuppressHighlight(false);
        m.memo.setFocus();
        Speak();
        m.launch.Clear();
    } else if (m.launch.Mode() == kClipMode) {
        m.tts.EnsureActive();
        m.reading.SetSuppressHighlight(false);
        m.memo.setFocus();
        if (ReadingController::ClipboardHasText()) {
            m.reading.ReplaceByClipboard();
            if (m.elasticRefresh)
                m.elasticRefresh(&m.memo);
            Speak();
        } else {
            m.reading.SpeakNoClipboardText();
        }
        m.launch.Clear();
    } else if (m.launch.Mode() == kSelectionMode) {
        m.tts.EnsureActive();
        m.reading.SetSuppressHighlight(false);
        m.memo.setFocus();
        ReadSelection();
        m.launch.Clear();
    }
}

void CommandLine::ReadSelection() {
    const PrimarySelection::Text selection = PrimarySelection::Read();
    // The problem reaches the status bar before the early return, which is why a too-large
    // selection is reported there and not spoken.
    if (!selection.problem.isEmpty())
        m.documents.ShowStatus(selection.problem);
    if (selection.tooLarge || selection.noAnswer)
        return; // too much to have been meant, or nothing to be had: nothing is read
    if (selection.text.isEmpty()) {
        m.reading.SpeakNoClipboardText();
        return;
    }
    // Clearing before the insert makes the selection replace the whole document as plain text.
    m.memo.clear();
    m.memo.insertPlainText(selection.text);
    // The editor no longer holds the document it was opened from.
    m.documents.SetUntitled();
    if (m.elasticRefresh)
        m.elasticRefresh(&m.memo);
    Speak();
}

void CommandLine::Speak() {
    m.reading.ReadDocument();
}
