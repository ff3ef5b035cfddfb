// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/ReadingLook.h"
#include "reading/ReadingPlaces.h"
#include "reading/SentenceSplitter.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPalette>

#include <functional>
#include <optional>
#include <vector>

class Highlighting;
class QAction;
class QMenu;
class QTextEdit;
class ReadingController;
class SentenceAround;
class TTTS;

// What helps a reader keep their place: the sentence being heard has a soft
// background (an extra selection: the word heard stays the editor's own
// selection), Play from Here reads from the sentence holding the caret, and
// while a reading is heard the keys move it by sentence and paragraph.
//
// The commands are QActions with their keys (Ctrl+Return, Alt+arrows), put
// into the editor's pop-up menu and, for Back a Sentence, the tray menu;
// their keys work anywhere in the window.
//
// A document left in the middle of a reading (the reading stopped, or the
// program ended) is offered to be read on from that sentence when it is
// opened again: Play then reads from there, Esc in the editor starts over. Handlers may throw
// Failure (the speech component's messages) and run inside the error report's guard.
class ReadingAids : public QObject, public ReadingLook {
    Q_OBJECT
public:
    struct Parts {
        TTTS& tts;
        // Reads the editor's text from a sentence on.
        ReadingController& reading;
        QTextEdit& memo;
        Highlighting& highlighting;
        // The editor's pop-up menu and the entry the new ones follow.
        QMenu& editorMenu;
        QAction* editorAfter = nullptr;
        // The tray's menu and the entry Back a Sentence follows.
        QMenu& trayMenu;
        QAction* trayAfter = nullptr;
        // The file the editor's text was opened from (empty: none).
        std::function<QString()> currentFile;
        // Shows a message in the status bar; an empty one takes it back.
        std::function<void(const QString&)> showStatus;
        // Where the places of readings are kept (ReadingPlaces); empty:
        // nowhere, no reading is offered to go on.
        QString placesFile;
        // The LED scanner: a click on it makes the view follow the voice
        // again. May be null.
        QWidget* scanner = nullptr;
    };

    static inline const QString ResumeOffer =
        QStringLiteral("Press Play to continue from where you stopped (Esc to start over)");

    // The sentence's background when none is chosen: a pale yellow that
    // keeps black text far above 4.5:1.
    static inline const QColor DefaultSentenceColour = QColor(0xff, 0xf4, 0xb8);

    explicit ReadingAids(Parts parts);

    // Reads from the start of the sentence holding the caret to the end.
    void PlayFromHere();
    // Reads from the start of sentence `index` to the end.
    void PlayFromSentence(int index);
    // While a reading is heard: move it by `steps` sentences or paragraphs
    // (negative: back). Past the first or the last, nothing happens.
    void SkipSentences(int steps);
    void SkipParagraphs(int steps);

    // ReadingLook.
    void SetSentenceHighlight(bool on) override;
    void SetSentenceColour(const QColor& colour) override;
    void SetWordColours(const QColor& background, const QColor& text) override;
    bool SentenceHighlight() const { return m_sentenceOn; }

    // Play's first question: when the document just opened was left in the
    // middle of a reading, reads on from that sentence and returns true.
    bool PlayFromKeptPlace();
    // The place offered to read on from; -1 when none.
    int Offered() const { return m_offered; }

    // Where the last word heard begins in the editor's text; -1 before one.
    int Heard() const { return m_heard; }
    // Whether a highlighted reading is being heard (not paused, not ended).
    bool Reading() const { return m_reading; }
    // The sentence lit now: [start, end) of the editor's text, or {-1, -1}.
    std::pair<int, int> LitSentence() const { return m_lit; }
    const std::vector<Sentence>& Sentences();

    QAction* PlayFromHereAction() const { return m_playFromHere; }
    QAction* BackASentenceAction() const { return m_traySentenceBack; }

    // Keeps the word heard in the middle third of the editor, unless the
    // reader scrolled away during this reading. Connect it to the word
    // events after the reading controller's handler, which selects the word
    // (see ConnectFollowing).
    void FollowTheVoice();
    void ConnectFollowing();
    bool Following() const { return m_following; }

    // The speech component's notifications (connected by the constructor).
    void WordHeard(int offset);
    void AudioStarted();
    void AudioStopped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* Command(const QString& text, const QKeySequence& keys,
                     const std::function<void()>& handler);
    // Lights the sentence holding `position`.
    void Light(int position);
    void Unlight();
    int Current();
    void KeepPlace();
    // No longer offers to read on; the status bar's offer goes.
    void Withdraw();
    void DocumentShown();

    Parts m;
    std::vector<Sentence> m_sentences;
    bool m_sentencesValid = false;
    SentenceAround* m_around = nullptr;
    bool m_sentenceOn = true;
    QColor m_sentenceColour = DefaultSentenceColour;
    int m_heard = -1;
    bool m_reading = false;
    bool m_ignoreStop = false;      // the stop of the reading a skip cut off
    QElapsedTimer m_stoppedByClick; // since a click stopped a reading
    std::pair<int, int> m_lit{-1, -1};
    QAction* m_playFromHere = nullptr;
    QAction* m_traySentenceBack = nullptr;
    std::optional<ReadingPlaces> m_places;
    QString m_readingFile; // the file of the reading heard
    QString m_shownFile;   // the file last seen in the editor
    int m_offered = -1;
    bool m_following = true;
    int m_userScroll = 0;      // where the reader scrolled to
    bool m_scrolling = false;  // the view is being moved by us
    bool m_userMoving = false; // the reader's scroll bar action under way
    // The editor's own selection colours while the word has others.
    std::optional<QPalette> m_ownWordColours;
};
