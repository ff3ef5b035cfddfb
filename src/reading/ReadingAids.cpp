// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/ReadingAids.h"

#include "reading/SentenceAround.h"

#include "areas/ReadingCommands.h"
#include "platform/base/Failure.h"
#include "platform/shell/ErrorReport.h"
#include "platform/speech/TTTS.h"
#include "reading/ReadingController.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

// Puts `action` into `menu` right after `after` (at the end without one).
void InsertAfter(QMenu& menu, QAction* after, QAction* action) {
    const QList<QAction*> actions = menu.actions();
    const qsizetype at = after ? actions.indexOf(after) : -1;
    if (at < 0 || at + 1 >= actions.size())
        menu.addAction(action);
    else
        menu.insertAction(actions[at + 1], action);
}

} // namespace

ReadingAids::ReadingAids(Parts parts) : QObject(&parts.memo), m(std::move(parts)) {
    if (!m.placesFile.isEmpty())
        m_places.emplace(m.placesFile);
    QWidget* window = m.memo.window();
    QList<QAction*> editorEntries;
    m_playFromHere = Command(QStringLiteral("Play from Here"),
                             QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { PlayFromHere(); });
    // Ctrl+Enter on the keypad does the same, without showing in the menu.
    auto* enter = new QAction(this);
    enter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter));
    ErrorReport::Wire(this, enter, &QAction::triggered, [this] { PlayFromHere(); });
    window->addAction(enter);
    editorEntries << m_playFromHere
                  << Command(QStringLiteral("Next Sentence"), QKeySequence(Qt::ALT | Qt::Key_Right),
                             [this] { SkipSentences(1); })
                  << Command(QStringLiteral("Back a Sentence"),
                             QKeySequence(Qt::ALT | Qt::Key_Left), [this] { SkipSentences(-1); })
                  << Command(QStringLiteral("Next Paragraph"), QKeySequence(Qt::ALT | Qt::Key_Down),
                             [this] { SkipParagraphs(1); })
                  << Command(QStringLiteral("Back a Paragraph"), QKeySequence(Qt::ALT | Qt::Key_Up),
                             [this] { SkipParagraphs(-1); });
    QAction* after = m.editorAfter;
    for (QAction* entry : std::as_const(editorEntries)) {
        InsertAfter(m.editorMenu, after, entry);
        window->addAction(entry);
        after = entry;
    }
    // The tray's entry: its key works while the tray menu is open.
    m_traySentenceBack = new QAction(QStringLiteral("Back a Sentence"), this);
    m_traySentenceBack->setObjectName(QStringLiteral("popTrayBackASentence"));
    m_traySentenceBack->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    ErrorReport::Wire(this, m_traySentenceBack, &QAction::triggered, [this] { SkipSentences(-1); });
    InsertAfter(m.trayMenu, m.trayAfter, m_traySentenceBack);
    m_around = new SentenceAround(*m.memo.document(), this);

    connect(m.memo.document(), &QTextDocument::contentsChanged, this, [this] {
        m_sentencesValid = false;
        // The light's cursor is let go just after the change, not inside it:
        // a document being cleared takes back the cursors it had when the
        // clearing began, and would keep one freed meanwhile.
        if (m_lit.first >= 0) {
            m_lit = {-1, -1};
            QTimer::singleShot(0, this, [this] {
                if (m_lit.first < 0)
                    m.memo.setExtraSelections({});
            });
        }
        // Once the document's loading has ended (and its name is known).
        QTimer::singleShot(0, this, [this] { DocumentShown(); });
    });
    m.memo.viewport()->installEventFilter(this);
    m.memo.installEventFilter(this);
    if (m.scanner)
        m.scanner->installEventFilter(this);
    // The reader moving the view (the wheel, the scroll bar) while a
    // reading is heard stops the view following the voice; the scroll bar
    // tells its action before it moves.
    QScrollBar* bar = m.memo.verticalScrollBar();
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar] {
        if (!m_reading || m_scrolling)
            return;
        m_following = false;
        m_userMoving = true;
        m_userScroll = bar->value();
    });
    connect(bar, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (std::exchange(m_userMoving, false))
            m_userScroll = value;
    });
    // A reading heard when the program ends keeps its place.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            if (m_reading)
                KeepPlace();
        });

    connect(&m.tts, &TTTS::OnWordPositionEvent, this,
            ErrorReport::Guarded([this](qint64, int offset) { WordHeard(offset); }));
    connect(&m.tts, &TTTS::OnAudioStartEvent, this,
            ErrorReport::Guarded([this](qint64) { AudioStarted(); }));
    connect(&m.tts, &TTTS::OnAudioStopEvent, this,
            ErrorReport::Guarded([this](qint64) { AudioStopped(); }));
    connect(&m.tts, &TTTS::OnOutputLost, this, [this] {
        m_reading = false;
        m_ignoreStop = false;
    });
}

QAction* ReadingAids::Command(const QString& text, const QKeySequence& keys,
                              const std::function<void()>& handler) {
    auto* action = new QAction(text, this);
    QString name = text;
    name.remove(QLatin1Char(' '));
    action->setObjectName(QStringLiteral("pop") + name);
    action->setShortcut(keys);
    ErrorReport::Wire(this, action, &QAction::triggered, handler);
    return action;
}

const std::vector<Sentence>& ReadingAids::Sentences() {
    if (!m_sentencesValid) {
        m_sentences = SentenceSplitter::Split(m.memo.toPlainText());
        m_sentencesValid = true;
    }
    return m_sentences;
}

void ReadingAids::PlayFromHere() {
    const int index = SentenceSplitter::IndexAt(Sentences(), m.memo.textCursor().position());
    if (index >= 0)
        PlayFromSentence(index);
}

void ReadingAids::PlayFromSentence(int index) {
    const std::vector<Sentence>& sentences = Sentences();
    if (index < 0 || static_cast<size_t>(index) >= sentences.size())
        return;
    const int start = sentences[static_cast<size_t>(index)].start;
    Withdraw();
    // The stop of the reading cut off arrives later; it ends nothing.
    m_ignoreStop = true;
    m_reading = true;
    m_heard = start;
    m_following = true;
    m_readingFile = m.currentFile ? m.currentFile() : QString();
    Light(start);
    m.memo.setFocus();
    m.reading.ReadFrom(start);
}

int ReadingAids::Current() {
    return SentenceSplitter::IndexAt(Sentences(), m_heard);
}

void ReadingAids::SkipSentences(int steps) {
    if (!m_reading || m_heard < 0)
        return;
    const int target = Current() + steps;
    if (target < 0 || static_cast<size_t>(target) >= Sentences().size())
        return; // at the start or the end: no wrap
    PlayFromSentence(target);
}

void ReadingAids::SkipParagraphs(int steps) {
    if (!m_reading || m_heard < 0 || steps == 0)
        return;
    const std::vector<Sentence>& sentences = Sentences();
    const int count = static_cast<int>(sentences.size());
    int at = Current();
    // Back: from the start of the paragraph being heard.
    if (steps < 0)
        while (at > 0 && !sentences[static_cast<size_t>(at)].opensParagraph)
            --at;
    for (int left = steps > 0 ? steps : -steps; left > 0; --left) {
        int next = at + (steps > 0 ? 1 : -1);
        while (next >= 0 && next < count && !sentences[static_cast<size_t>(next)].opensParagraph)
            next += steps > 0 ? 1 : -1;
        if (next < 0 || next >= count)
            return;
        at = next;
    }
    PlayFromSentence(at);
}

void ReadingAids::WordHeard(int offset) {
    if (m.highlighting.Suppressed())
        return;
    m_reading = true;
    m_heard = offset + m.highlighting.From();
    Light(m_heard);
}

void ReadingAids::AudioStarted() {
    m_ignoreStop = false;
    m_reading = !m.highlighting.Suppressed();
    m_heard = m.highlighting.From(); // no word heard yet
    if (m_reading && m_heard == 0)   // a new reading from the top
        m_following = true;
    if (m_reading) {
        m_readingFile = m.currentFile ? m.currentFile() : QString();
        Withdraw();
    }
}

void ReadingAids::AudioStopped() {
    if (std::exchange(m_ignoreStop, false))
        return;
    if (std::exchange(m_reading, false))
        KeepPlace();
}

void ReadingAids::KeepPlace() {
    if (!m_places || m_readingFile.isEmpty() || m_heard < 0)
        return;
    if (!m.currentFile || m.currentFile() != m_readingFile)
        return; // another document stands in the editor now
    const std::vector<Sentence>& sentences = Sentences();
    const int index = Current();
    try {
        // Read to its last sentence: nothing to go on with.
        if (index < 0 || static_cast<size_t>(index) + 1 >= sentences.size())
            m_places->Forget(m_readingFile);
        else
            m_places->Remember(m_readingFile, m.memo.toPlainText(),
                               sentences[static_cast<size_t>(index)].start);
    } catch (const Failure& failure) {
        // A place not kept is no reason to stop the user.
        std::fprintf(stderr, "Parlavo 2000: %s\n", qPrintable(failure.message()));
    }
}

void ReadingAids::DocumentShown() {
    const QString file = m.currentFile ? m.currentFile() : QString();
    if (file == m_shownFile)
        return;
    m_shownFile = file;
    m_offered = -1;
    if (!m_places || file.isEmpty())
        return;
    const std::optional<int> place = m_places->Recall(file, m.memo.toPlainText());
    if (!place)
        return;
    const int index = SentenceSplitter::IndexAt(Sentences(), *place);
    if (index <= 0)
        return;
    m_offered = Sentences()[static_cast<size_t>(index)].start;
    if (m.showStatus)
        m.showStatus(ResumeOffer);
}

bool ReadingAids::PlayFromKeptPlace() {
    if (m_offered < 0)
        return false;
    const int index = SentenceSplitter::IndexAt(Sentences(), m_offered);
    PlayFromSentence(index);
    return true;
}

void ReadingAids::Withdraw() {
    if (std::exchange(m_offered, -1) >= 0 && m.showStatus)
        m.showStatus(QString());
}

void ReadingAids::SetSentenceHighlight(bool on) {
    m_sentenceOn = on;
    if (!on)
        Unlight();
}

void ReadingAids::SetSentenceColour(const QColor& colour) {
    m_sentenceColour = colour;
    if (m_lit.first >= 0) {
        const int position = std::exchange(m_lit, {-1, -1}).first;
        Light(position);
    }
}

void ReadingAids::SetWordColours(const QColor& background, const QColor& text) {
    const bool own = !background.isValid() || !text.isValid();
    if (own && !m_ownWordColours)
        return; // never changed: the editor's look stays as it is
    QPalette palette = m.memo.palette();
    if (!m_ownWordColours)
        m_ownWordColours = palette;
    // The same in the editor with and without the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
            const QColor chosen = role == QPalette::Highlight ? background : text;
            palette.setColor(group, role, own ? m_ownWordColours->color(group, role) : chosen);
        }
    m.memo.setPalette(palette);
}

void ReadingAids::Light(int position) {
    if (!m_sentenceOn)
        return;
    // From the paragraphs around it: a word event costs the same in a big
    // document, and in one still arriving in pieces.
    const auto [start, end] = m_around->At(position);
    if (start < 0 || m_lit.first == start)
        return;
    QTextEdit::ExtraSelection lit;
    lit.cursor = QTextCursor(m.memo.document());
    lit.cursor.setPosition(start);
    lit.cursor.setPosition(end, QTextCursor::KeepAnchor);
    lit.format.setBackground(m_sentenceColour);
    m.memo.setExtraSelections({lit});
    m_lit = {start, end};
}

void ReadingAids::Unlight() {
    if (m_lit.first < 0)
        return;
    m_lit = {-1, -1};
    m.memo.setExtraSelections({});
}

void ReadingAids::ConnectFollowing() {
    connect(&m.tts, &TTTS::OnWordPositionEvent, this, [this] { FollowTheVoice(); });
}

void ReadingAids::FollowTheVoice() {
    if (m.highlighting.Suppressed())
        return;
    QScrollBar* bar = m.memo.verticalScrollBar();
    const QScopedValueRollback moving(m_scrolling, true);
    if (!m_following) {
        // The reader's view stays where they put it.
        bar->setValue(m_userScroll);
        return;
    }
    const int height = m.memo.viewport()->height();
    const int line = m.memo.cursorRect().center().y();
    if (line < height / 3 || line > height * 2 / 3)
        bar->setValue(bar->value() + line - height / 2);
}

bool ReadingAids::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m.scanner) {
        if (event->type() == QEvent::MouseButtonPress && !m_following) {
            m_following = true;
            FollowTheVoice();
        }
        return QObject::eventFilter(watched, event);
    }

    if (watched == &m.memo) {
        if (event->type() == QEvent::KeyPress && m_offered >= 0 &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Start over: the next Play reads from the top.
            Withdraw();
            try {
                if (m_places && !m_shownFile.isEmpty())
                    m_places->Forget(m_shownFile);
            } catch (const Failure& failure) {
                std::fprintf(stderr, "Parlavo 2000: %s\n", qPrintable(failure.message()));
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // A click stops the reading (the controller's part) and leaves the
        // place: the sentence goes dark.
        if (m_reading) {
            KeepPlace();
            m_reading = false;
            m_stoppedByClick.start();
        }
        Unlight();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click while silent reads from the word clicked, once the
        // editor has put its caret there; one whose first click stopped a
        // reading only stops it.
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        const bool stopped = m_stoppedByClick.isValid() && m_stoppedByClick.elapsed() <= interval;
        if (!m_reading && !stopped)
            QTimer::singleShot(0, this, ErrorReport::Guarded([this] { PlayFromHere(); }));
    }
    return QObject::eventFilter(watched, event);
}
