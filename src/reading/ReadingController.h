// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/ReadingCommands.h"

#include <QList>
#include <QString>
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
    void FocusEditor();
    void ElasticRefresh(QWidget* control);
    void SetMenuTitlesEnabled(bool enabled);
    void ShowStatus(const QString& message);

    Parts m;
    std::function<bool()> m_playFromPlace;
    QString m_notice; // shown at the next audio start instead of clearing the status
};
