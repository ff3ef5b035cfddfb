// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/ReadingCommands.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <utility>

class QAction;
class QTextEdit;
class QWidget;
class TKITTScanner;
class TTTS;
class WebDownload;

// The reading commands (Play, Pause, Rewind, Play Selection, Paste & Play)
// turned into calls on the speech component, and the component's
// notifications turned back into what the user sees: the word being heard is
// selected in the editor, the LED scanner runs while sound plays and the
// main-menu titles are disabled meanwhile.
//
// Handlers are plain methods that may throw Failure (the speech component's
// messages); the signal wiring runs them inside the error report's guard.
class ReadingController : public ReadingCommands {
public:
    // Spoken, never shown.
    static const QString NoSelectionApology;
    static const QString NoClipboardTextApology;
    static const QString TooLongNotice;
    // Texts longer than this many bytes (line breaks counted as CR LF) get
    // the notice before they are read.
    static constexpr int ReadingLimit = 16000;

    struct Parts {
        TTTS& tts;
        QTextEdit& memo;
        TKITTScanner& scanner;
        // The "&File", "&Edit" and "&Help" titles of the main menu.
        QList<QAction*> menuTitles;
        // The web fetch: while it runs, Play cancels it and the editor's
        // mouse stops nothing.
        WebDownload& download;
        // Whether the word heard is selected in the editor.
        Highlighting& highlighting;
        // Re-registers a control with the window's proportional scaling after
        // a change at run time; may be empty.
        std::function<void(QWidget*)> elasticRefresh;
        // Shows a message in the status bar; an empty one clears it. May be
        // empty.
        std::function<void(const QString&)> showStatus;
        // Told each time the clipboard replaced the editor's text (the text
        // then belongs to no file); may be empty.
        std::function<void()> textReplaced;
        // Shows which language is being heard ("Reading French") while it
        // is not the character's own; an empty text takes it away. May be
        // empty.
        std::function<void(const QString&)> showLanguage = {};
    };

    explicit ReadingController(Parts parts);

    // Asked by Play before it reads the text from its start: true when it
    // read on from a place of its own instead.
    void SetPlayFromPlace(std::function<bool()> ask) { m_playFromPlace = std::move(ask); }

    bool SuppressHighlight() const { return m.highlighting.Suppressed(); }
    void SetSuppressHighlight(bool suppress) { m.highlighting.SetSuppressed(suppress); }

    // ReadingCommands.
    void Play() override { btnPlayClick(); }

    // Reads the editor's text from `start` (a position in its plain text) to
    // its end, as Play reads it from the top: with the languages its
    // document declares, the notice first when that part is longer than
    // ReadingLimit, and each word heard selected where it stands. Play, Play
    // from Here and the skips all read through here.
    void ReadFrom(int start);

    // Reads the editor's whole text with the languages its document
    // declares, without the notice (a launch's document, Paste & Play).
    void ReadDocument() { SpeakDocument(DocumentText(), 0); }

    // The reading commands.
    void btnPlayClick();
    void btnPauseClick();
    void Rewind();
    void PlaySelection();
    void PastePlay();

    // Whether the clipboard holds text to read: plain text, not empty.
    static bool ClipboardHasText();
    // Paste & Play's answer to a clipboard without text: the apology is
    // spoken (not highlighted) and the editor is left as it was.
    void SpeakNoClipboardText();
    // Replaces the editor's whole text by the clipboard's (which holds
    // text); the editor's text then belongs to no file.
    void ReplaceByClipboard();

    // Any mouse button pressed in the editor.
    void Memo1MouseDown();
    // A main-menu title is being opened.
    void mnuFileClick();

    // The speech component's notifications.
    void TTS1WordPositionEvent(qint64 speechTimeStamp, int byteOffset);
    void TTS1AudioStartEvent(qint64 timeStamp);
    void TTS1AudioStopEvent(qint64 timeStamp);
    // From `offset` on, the voice of `language` speaks: named while it is
    // not the character's own language.
    void TTS1LanguageEvent(qint64 speechTimeStamp, int offset, const QString& language);
    // The document declares a language no voice speaks: said once in the
    // status bar per reading (a skip goes on with the same reading).
    void TTS1LanguageWithoutVoice(const QString& language);
    // The language's name in English ("French"), or its code when it has
    // none known.
    static QString LanguageName(const QString& code);
    // The status bar's line for a declared language without a voice.
    static QString NoVoiceLine(const QString& code);

    // The sound device was lost mid-reading: the reading has ended, and the
    // status bar says why until sound plays again.
    void TTS1OutputLost(const QString& reason);
    // A word from the component about its voices (the natural ones missing):
    // shown now and through the reading about to start.
    void TTS1Notice(const QString& text) {
        m_notice = text;
        ShowStatus(text);
    }

    // Length of the word starting at `offset` of the editor's text: the
    // characters up to, not including, the first zero, line feed, carriage
    // return or space (tabs and punctuation belong to the word), stopping at
    // the end of the text; modulo 65536. An offset at or past the end gives 0.
    // Reads the characters in place, so its cost does not depend on the
    // length of the document.
    int WordLengthAt(int offset) const;

    // Bytes the editor's text takes with each line break as CR LF.
    static qsizetype TextBytes(const QString& plainText);

private:
    // Speaks `text`, the editor's plain text from `start` on, with the
    // languages its document declares.
    void SpeakDocument(const QString& text, int start);
    QString DocumentText() const;
    void FocusEditor();
    void ElasticRefresh(QWidget* control);
    void SetMenuTitlesEnabled(bool enabled);
    void ShowStatus(const QString& message);
    void ShowLanguage(const QString& text);
    // Forgets what was told of the reading before.
    void NewReading();

    Parts m;
    std::function<bool()> m_playFromPlace;
    QString m_notice; // shown at the next audio start instead of clearing the status
    // Declared languages without a voice already told of in this reading.
    QStringList m_toldNoVoice;
    QString m_noVoiceLine; // the last of them, kept in the status bar
    QString m_languageShown;
};
