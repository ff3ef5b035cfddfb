// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/ReadingController.h"

#include "areas/WebDownload.h"
#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentLanguages.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TKITTScanner.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>
#include <utility>

const QString ReadingController::NoSelectionApology =
    QStringLiteral("Sorry, you have not selected any text. I am unable to read it to you!");
const QString ReadingController::NoClipboardTextApology =
    QStringLiteral("Sorry, there is no text on clipboard to read to you. You must copy text first");
const QString ReadingController::TooLongNotice =
    QStringLiteral("The text you have asked me to read is larger than 16000 bytes, I will read as "
                   "much as I can to you.");

namespace {

bool EndsWord(QChar c) {
    const char16_t u = c.unicode();
    return u == 0 || u == 10 || u == 13 || u == 32;
}

// Length of the editor's plain text: the document's positions run one past
// it, over the closing paragraph separator.
int PlainTextLength(const QTextDocument& document) {
    return document.characterCount() - 1;
}

} // namespace

ReadingController::ReadingController(Parts parts) : m(std::move(parts)) {}

qsizetype ReadingController::TextBytes(const QString& plainText) {
    return plainText.size() + plainText.count(QLatin1Char('\n'));
}

void ReadingController::btnPlayClick() {
    if (m.download.Downloading()) {
        m.download.CancelDownload();
        return;
    }
    m.highlighting.Resume();
    m.tts.EnsureActive();
    if (m.tts.AudioPaused()) {
        m.tts.SetAudioPaused(false);
    } else if (!(m_playFromPlace && m_playFromPlace())) {
        ReadFrom(0);
    }
    FocusEditor();
}

void ReadingController::ReadFrom(int start) {
    // From silence, a new reading; while one is heard, a move within it.
    if (!m.scanner.Scanning())
        NewReading();
    m.tts.EnsureActive();
    SetSuppressHighlight(false);
    m.highlighting.SetFrom(start);
    m.tts.AudioReset();
    // A part whose characters already pass the limit passes it in bytes:
    // the notice is heard while the document is converted.
    const bool overLimit = PlainTextLength(*m.memo.document()) - start > ReadingLimit;
    if (overLimit)
        m.tts.Speak(TooLongNotice);
    const QString text = DocumentText().mid(start);
    if (!overLimit && TextBytes(text) > ReadingLimit)
        m.tts.Speak(TooLongNotice);
    SpeakDocument(text, start);
}

void ReadingController::btnPauseClick() {
    if (!m.tts.Active())
        return;
    m.highlighting.Resume();
    m.tts.SetAudioPaused(!m.tts.AudioPaused());
    FocusEditor();
}

void ReadingController::Rewind() {
    m.tts.EnsureActive();
    m.scanner.SetScanning(false);
    m.scanner.SetLedsLit(1);
    ElasticRefresh(&m.scanner);
    m.tts.AudioReset();
    QTextCursor caret(m.memo.document());
    caret.setPosition(0);
    m.memo.setTextCursor(caret);
    m.tts.SetActive(false);
    m.tts.SetActive(true);
    FocusEditor();
}

void ReadingController::NewReading() {
    m_toldNoVoice.clear();
    m_noVoiceLine.clear();
}

void ReadingController::PlaySelection() {
    NewReading();
    m.tts.EnsureActive();
    m.tts.AudioReset();
    // The selection as plain text: paragraph breaks become line feeds.
    const QString selected = m.memo.textCursor().selection().toPlainText();
    SetSuppressHighlight(true);
    m.tts.EnsureActive();
    if (selected.isEmpty()) {
        FocusEditor();
        m.tts.Speak(NoSelectionApology);
    } else {
        m.tts.Speak(selected);
        FocusEditor();
    }
}

void ReadingController::PastePlay() {
    m.tts.EnsureActive();
    m.tts.AudioReset();
    if (!ClipboardHasText()) {
        SpeakNoClipboardText();
        return;
    }
    SetSuppressHighlight(false);
    NewReading();
    ReplaceByClipboard();
    FocusEditor();
    ReadDocument();
}

QString ReadingController::DocumentText() const {
    // Converted once, the part of a document still loading included.
    return DocumentFeed::PlainText(*m.memo.document());
}

void ReadingController::SpeakDocument(const QString& text, int start) {
    // The languages the document declares go with its text.
    m.tts.SetDocumentLanguages(
        Languages::From(DocumentLanguages::Declared(*m.memo.document()), start));
    m.tts.Speak(text);
}

bool ReadingController::ClipboardHasText() {
    // An empty clipboard (on X11 it empties when the program that copied
    // quits), a picture or an empty string: nothing to read.
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    return clip && clip->hasText() && !clip->text().isEmpty();
}

void ReadingController::SpeakNoClipboardText() {
    NewReading();
    SetSuppressHighlight(true);
    FocusEditor();
    m.tts.Speak(NoClipboardTextApology);
}

void ReadingController::ReplaceByClipboard() {
    m.memo.clear();
    m.memo.paste();
    // The editor no longer holds the document it was opened from.
    if (m.textReplaced)
        m.textReplaced();
}

void ReadingController::Memo1MouseDown() {
    if (m.download.Downloading())
        return;
    m.tts.EnsureActive();
    m.tts.AudioReset();
}

void ReadingController::mnuFileClick() {
    m.tts.EnsureActive();
    m.tts.AudioReset();
    m.tts.SetActive(false);
}

void ReadingController::TTS1WordPositionEvent(qint64 /*speechTimeStamp*/, int byteOffset) {
    if (SuppressHighlight())
        return;
    byteOffset += m.highlighting.From(); // a reading from a sentence on
    QTextDocument* document = m.memo.document();
    const int end = PlainTextLength(*document);
    const int start = std::clamp(byteOffset, 0, end);
    const int length = WordLengthAt(byteOffset);
    QTextCursor word(document);
    word.setPosition(start);
    word.setPosition(std::min(start + length, end), QTextCursor::KeepAnchor);
    m.memo.setTextCursor(word);
    m.memo.ensureCursorVisible();
}

int ReadingController::WordLengthAt(int offset) const {
    const QTextDocument& document = *m.memo.document();
    const int end = PlainTextLength(document);
    if (offset < 0 || offset >= end)
        return 0;
    int position = offset;
    while (position < end && !EndsWord(DocumentFeed::AsPlainText(document.characterAt(position))))
        ++position;
    return (position - offset) % 65536;
}

void ReadingController::TTS1AudioStartEvent(qint64 /*timeStamp*/) {
    m.scanner.SetColor(QColor(255, 0, 0));
    m.scanner.SetScanning(true);
    m.scanner.SetLedsLit(5);
    ElasticRefresh(&m.scanner);
    SetMenuTitlesEnabled(false);
    // Else the line of a language without a voice stays through a skip.
    const QString notice = std::exchange(m_notice, QString());
    ShowStatus(notice.isEmpty() ? m_noVoiceLine : notice);
}

void ReadingController::TTS1LanguageEvent(qint64 /*speechTimeStamp*/, int /*offset*/,
                                          const QString& language) {
    // The character's own language: the one chosen for it, else English,
    // which every character speaks.
    const QString own = m.tts.Language().isEmpty() ? QStringLiteral("en") : m.tts.Language();
    const auto primary = [](const QString& code) { return code.section(u'-', 0, 0).toLower(); };
    ShowLanguage(primary(language) == primary(own)
                     ? QString()
                     : QStringLiteral("Reading %1").arg(LanguageName(language)));
}

void ReadingController::TTS1LanguageWithoutVoice(const QString& language) {
    if (m_toldNoVoice.contains(language))
        return;
    m_toldNoVoice << language;
    m_noVoiceLine = NoVoiceLine(language);
    ShowStatus(m_noVoiceLine);
}

QString ReadingController::LanguageName(const QString& code) {
    const QLocale locale(code);
    if (locale.language() == QLocale::C || code.isEmpty())
        return code;
    return QLocale::languageToString(locale.language());
}

QString ReadingController::NoVoiceLine(const QString& code) {
    return QStringLiteral("The document asks for %1, which no voice here speaks: each paragraph "
                          "is read in the language it looks like instead")
        .arg(LanguageName(code));
}

void ReadingController::ShowLanguage(const QString& text) {
    if (text == m_languageShown)
        return;
    m_languageShown = text;
    if (m.showLanguage)
        m.showLanguage(text);
}

void ReadingController::TTS1AudioStopEvent(qint64 /*timeStamp*/) {
    if (!m.tts.AudioPaused()) // paused, the same voice goes on
        ShowLanguage(QString());
    m.scanner.SetScanning(false);
    m.scanner.SetLedsLit(1);
    ElasticRefresh(&m.scanner);
    SetMenuTitlesEnabled(true);
}

void ReadingController::TTS1OutputLost(const QString& reason) {
    // Audio stop came first when sound was playing; a reading lost before it
    // was heard gets the scanner and menus back all the same.
    TTS1AudioStopEvent(0);
    ShowStatus(reason);
}

void ReadingController::ShowStatus(const QString& message) {
    if (m.showStatus)
        m.showStatus(message);
}

void ReadingController::FocusEditor() {
    m.memo.setFocus();
}

void ReadingController::ElasticRefresh(QWidget* control) {
    if (m.elasticRefresh)
        m.elasticRefresh(control);
}

void ReadingController::SetMenuTitlesEnabled(bool enabled) {
    for (QAction* title : std::as_const(m.menuTitles))
        title->setEnabled(enabled);
}
