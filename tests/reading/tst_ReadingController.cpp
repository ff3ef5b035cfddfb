// SPDX-License-Identifier: GPL-3.0-or-later
// The reading controller driven against the real speech engine with its
// silent outputs: what the editor selects, what the scanner and the menu
// titles show, and what was spoken (seen through the engine's word events).
#include "areas/WebDownload.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ErrorReport.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TKITTScanner.h"
#include "reading/EditorMouseWatch.h"
#include "reading/ReadingController.h"
#include "support/PrivateSoundServer.h"

#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int SpeechTimeout = 60000;

// Offsets where a word of `text` begins: the engine reports only these.
QSet<int> WordStarts(const QString& text) {
    QSet<int> starts;
    for (int i = 0; i < text.size(); ++i) {
        const bool here = !text[i].isSpace();
        const bool afterGap = i == 0 || text[i - 1].isSpace();
        if (here && afterGap)
            starts.insert(i);
    }
    return starts;
}

QString Words(int count) {
    static const QStringList pool = {QStringLiteral("reading"), QStringLiteral("aloud"),
                                     QStringLiteral("every"),   QStringLiteral("morning"),
                                     QStringLiteral("makes"),   QStringLiteral("quiet"),
                                     QStringLiteral("rooms"),   QStringLiteral("brighter")};
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << pool[i % pool.size()];
    return words.join(QLatin1Char(' '));
}

// A small main window: editor, scanner, a menu bar with the three titles,
// the speech component and the controller wired as the program wires them,
// plus a record of what the engine reported.
// The web fetch as Play and the editor's mouse see it: the rig says when one
// runs and counts the cancels.
class DownloadFlag : public WebDownload {
public:
    bool downloading = false;
    int cancels = 0;
    bool Downloading() const override { return downloading; }
    void CancelDownload() override {
        ++cancels;
        downloading = false;
    }
    void FetchStartUp() override {}
    void FetchTest() override {}
};

struct Rig {
    QWidget window;
    QMenuBar* bar = new QMenuBar(&window);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QTextEdit* memo = new QTextEdit(&window);
    TKITTScanner* scanner = new TKITTScanner(&window);
    TTTS tts;
    DownloadFlag download;
    Highlighting highlighting;
    int scannerRefreshes = 0;
    QString status; // the status bar's message
    std::unique_ptr<ReadingController> reading;

    // Word offsets in the order heard, and the editor's selection right
    // after each word event was handled.
    QList<int> words;
    QStringList selections;
    int audioStarts = 0;
    int audioStops = 0;

    explicit Rig(TTTS::Output output) {
        auto* layout = new QVBoxLayout(&window);
        layout->setMenuBar(bar);
        layout->addWidget(memo);
        layout->addWidget(scanner);
        memo->setContextMenuPolicy(Qt::NoContextMenu);
        tts.SetOutput(output);
        reading = std::make_unique<ReadingController>(
            ReadingController::Parts{tts,
                                     *memo,
                                     *scanner,
                                     {file->menuAction(), edit->menuAction(), help->menuAction()},
                                     download,
                                     highlighting,
                                     [this](QWidget* control) {
                                         if (control == scanner)
                                             ++scannerRefreshes;
                                     },
                                     [this](const QString& message) { status = message; },
                                     {}});
        ReadingController* r = reading.get();
        QObject::connect(&tts, &TTTS::OnWordPositionEvent,
                         ErrorReport::Guarded([r](qint64 stamp, int offset) {
                             r->TTS1WordPositionEvent(stamp, offset);
                         }));
        QObject::connect(&tts, &TTTS::OnAudioStartEvent, ErrorReport::Guarded([r](qint64 stamp) {
            r->TTS1AudioStartEvent(stamp);
        }));
        QObject::connect(&tts, &TTTS::OnAudioStopEvent,
                         ErrorReport::Guarded([r](qint64 stamp) { r->TTS1AudioStopEvent(stamp); }));
        QObject::connect(&tts, &TTTS::OnOutputLost,
                         ErrorReport::Guarded([r](const QString& why) { r->TTS1OutputLost(why); }));
        auto* watch = new EditorMouseWatch(memo);
        QObject::connect(watch, &EditorMouseWatch::MouseDown,
                         ErrorReport::Guarded([r] { r->Memo1MouseDown(); }));
        // Recorders run after the controller's handlers.
        QObject::connect(&tts, &TTTS::OnWordPositionEvent, [this](qint64, int offset) {
            words << offset;
            selections << memo->textCursor().selection().toPlainText();
        });
        QObject::connect(&tts, &TTTS::OnAudioStartEvent, [this](qint64) { ++audioStarts; });
        QObject::connect(&tts, &TTTS::OnAudioStopEvent, [this](qint64) { ++audioStops; });
        window.resize(400, 300);
        window.show();
    }

    ~Rig() {
        if (tts.Active())
            tts.AudioReset();
    }

    bool MenusEnabled() const {
        return file->menuAction()->isEnabled() && edit->menuAction()->isEnabled() &&
               help->menuAction()->isEnabled();
    }
    bool MenusDisabled() const {
        return !file->menuAction()->isEnabled() && !edit->menuAction()->isEnabled() &&
               !help->menuAction()->isEnabled();
    }

    // Waits until the engine has reported `count` more words than `seen`.
    bool WaitForWords(qsizetype seen, qsizetype count = 1) {
        return QTest::qWaitFor([&] { return words.size() >= seen + count; }, SpeechTimeout);
    }
    bool WaitForStop() {
        return QTest::qWaitFor([&] { return audioStarts > 0 && audioStops >= audioStarts; },
                               SpeechTimeout);
    }
    // True when no word is reported while a second engine, speaking at the
    // same real-time pace, is heard saying two words: as long as a reading
    // takes to move on by a word, however busy the machine is.
    bool StaysSilent() {
        const qsizetype seen = words.size();
        TTTS witness;
        witness.SetOutput(TTTS::Output::Silent);
        witness.SetVoices(TTTS::Voices::Compact);
        witness.SetActive(true);
        int heard = 0;
        QObject::connect(&witness, &TTTS::OnWordPositionEvent, [&heard](qint64, int) { ++heard; });
        witness.Speak(Words(8));
        const bool paced = QTest::qWaitFor([&] { return heard >= 2; }, SpeechTimeout);
        witness.AudioReset();
        return paced && words.size() == seen;
    }

    void Select(int start, int end) {
        QTextCursor c(memo->document());
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        memo->setTextCursor(c);
    }
};

} // namespace

class tst_ReadingController : public QObject {
    Q_OBJECT

private slots:
    void stateTable_data();
    void stateTable();
    void pauseWhileSilentThenPlayTwice();
    void noticeOverTheLimit_data();
    void noticeOverTheLimit();
    void highlight_data();
    void highlight();
    void wordLengthIsSixteenBits();
    void highlightFollowsTheVoice();
    void highlightAfterWideAndCombiningCharacters_data();
    void highlightAfterWideAndCombiningCharacters();
    void eachTokenHighlightedOnceAndWhole_data();
    void eachTokenHighlightedOnceAndWhole();
    void highlightScrollsIntoView();
    void playSelection();
    void playSelectionWithNothingSelected();
    void pastePlay_data();
    void pastePlay();
    void mouseDownStopsReading_data();
    void mouseDownStopsReading();
    void whileDownloading();
    void scannerAndMenusFollowTheSound_data();
    void scannerAndMenusFollowTheSound();
    void soundServerLostMidReading_data();
    void soundServerLostMidReading();
    void rewind();
    void menuTitleLeavesEngineInactive();
    void withoutAnEngine_data();
    void withoutAnEngine();
};

// The rows of the state table: the state entered, the command, then whether
// the engine is paused and what is heard next: "start" (the editor's text from
// its beginning), "on" (speech goes on after the last word heard) or "none".
void tst_ReadingController::stateTable_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("pausedAfter");
    QTest::addColumn<QString>("heard");
    QTest::newRow("inactive, Play") << "inactive"
                                    << "play" << false << "start";
    QTest::newRow("inactive, Pause") << "inactive"
                                     << "pause" << false << "none";
    QTest::newRow("silent, Play") << "silent"
                                  << "play" << false << "start";
    QTest::newRow("silent, Pause") << "silent"
                                   << "pause" << true << "none";
    QTest::newRow("speaking, Play") << "speaking"
                                    << "play" << false << "start";
    QTest::newRow("speaking, Pause") << "speaking"
                                     << "pause" << true << "none";
    QTest::newRow("paused, Play") << "paused"
                                  << "play" << false << "on";
    QTest::newRow("paused, Pause") << "paused"
                                   << "pause" << false << "on";
}

void tst_ReadingController::stateTable() {
    QFETCH(QString, state);
    QFETCH(QString, command);
    QFETCH(bool, pausedAfter);
    QFETCH(QString, heard);

    Rig rig(TTTS::Output::Silent);
    rig.memo->setPlainText(Words(300));
    if (state == QLatin1String("silent"))
        rig.tts.EnsureActive();
    if (state == QLatin1String("speaking") || state == QLatin1String("paused")) {
        rig.reading->btnPlayClick();
        QVERIFY(rig.WaitForWords(0, 3));
    }
    if (state == QLatin1String("paused")) {
        rig.reading->btnPauseClick();
        QVERIFY(rig.tts.AudioPaused());
        QVERIFY(rig.StaysSilent());
    }
    QCOMPARE(rig.tts.Active(), state != QLatin1String("inactive"));
    const qsizetype seen = rig.words.size();
    const int last = seen ? rig.words.last() : -1;

    if (command == QLatin1String("play"))
        rig.reading->btnPlayClick();
    else
        rig.reading->btnPauseClick();

    QCOMPARE(rig.tts.AudioPaused(), pausedAfter);
    QVERIFY(!rig.reading->SuppressHighlight());
    if (heard == QLatin1String("none")) {
        QVERIFY(rig.StaysSilent());
        QCOMPARE(rig.tts.Active(), state != QLatin1String("inactive"));
        return;
    }
    QVERIFY(rig.WaitForWords(seen));
    const int next = rig.words.at(seen);
    if (heard == QLatin1String("start")) {
        QCOMPARE(next, 0);
        QCOMPARE(rig.selections.at(seen), QStringLiteral("reading"));
    } else {
        QVERIFY2(next >= last, qPrintable(QStringLiteral("%1 after %2").arg(next).arg(last)));
    }
}

void tst_ReadingController::pauseWhileSilentThenPlayTwice() {
    Rig rig(TTTS::Output::SilentFast);
    rig.memo->setPlainText(QStringLiteral("Good morning to you."));
    rig.tts.EnsureActive();
    rig.reading->btnPauseClick();
    QVERIFY(rig.tts.AudioPaused());

    rig.reading->btnPlayClick(); // only resumes: nothing was queued
    QVERIFY(!rig.tts.AudioPaused());
    QVERIFY(rig.StaysSilent());

    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForStop());
    QCOMPARE(rig.words.value(0, -1), 0);
    QCOMPARE(rig.words.count(0), 1);
}

// Line breaks count two bytes each; exactly the limit gets no notice.
void tst_ReadingController::noticeOverTheLimit_data() {
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("lineBreaks");
    QTest::addColumn<bool>("notice");
    // Characters before the place read from (Play from Here): only what is
    // read counts.
    QTest::addColumn<int>("before");
    QTest::newRow("16000 bytes, one line") << 16000 << 0 << false << 0;
    QTest::newRow("16001 bytes, one line") << 16001 << 0 << true << 0;
    QTest::newRow("16000 bytes with 50 line breaks") << 15950 << 50 << false << 0;
    QTest::newRow("16001 bytes with 50 line breaks") << 15951 << 50 << true << 0;
    QTest::newRow("16000 bytes read from a place") << 16000 << 0 << false << 300;
    QTest::newRow("16001 bytes read from a place") << 16001 << 0 << true << 300;
}

void tst_ReadingController::noticeOverTheLimit() {
    QFETCH(int, characters);
    QFETCH(int, lineBreaks);
    QFETCH(bool, notice);
    QFETCH(int, before);

    // Lines of words, then padding letters on the last word, so that the
    // text has exactly `characters` characters of which `lineBreaks` are
    // line feeds.
    QString text;
    const int perLine = characters / (lineBreaks + 1);
    for (int line = 0; line <= lineBreaks; ++line) {
        QString words = Words(perLine / 6).left(perLine - 1);
        if (line < lineBreaks)
            text += words + QLatin1Char('\n');
        else
            text += words;
    }
    while (text.size() < characters)
        text += QLatin1Char('s');
    text.truncate(characters);
    QCOMPARE(text.size(), characters);
    QCOMPARE(text.count(QLatin1Char('\n')), lineBreaks);

    Rig rig(TTTS::Output::SilentFast);
    const QString place = before > 0 ? Words(before).left(before - 1) + u'\n' : QString();
    rig.memo->setPlainText(place + text);
    QCOMPARE(ReadingController::TextBytes(rig.memo->toPlainText().mid(before)),
             qsizetype(characters + lineBreaks));
    // The engine's offsets count from the place read from.
    const int lastWord = int(text.lastIndexOf(QLatin1Char(' ')) + 1);
    if (before > 0)
        rig.reading->ReadFrom(before);
    else
        rig.reading->btnPlayClick();
    QVERIFY(QTest::qWaitFor([&] { return rig.words.contains(lastWord); }, SpeechTimeout));

    // The notice is heard first: the offsets run through it and start again
    // at the text's first word.
    const qsizetype restart = rig.words.indexOf(0, 1);
    QCOMPARE(rig.words.value(0, -1), 0);
    QCOMPARE(restart > 0, notice);
    if (notice) {
        // (The engine may place words inside "16000", so only the order and
        // the span of the offsets are checked.)
        for (qsizetype i = 1; i < restart; ++i)
            QVERIFY(rig.words[i] > rig.words[i - 1]);
        QVERIFY(rig.words[restart - 1] < ReadingController::TooLongNotice.size());
        QVERIFY(
            rig.words.mid(0, restart)
                .contains(int(ReadingController::TooLongNotice.indexOf(QLatin1String("bytes")))));
    }
}

// The word selected for a word event at `offset`.
void tst_ReadingController::highlight_data() {
    // Plain text, or rich text when it starts with '<'.
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("selectionStart");
    QTest::newRow("plain word") << "say it now" << 4 << "it" << 4;
    QTest::newRow("tab joins the next word") << "one\ttwo three" << 0 << "one\ttwo" << 0;
    QTest::newRow("punctuation belongs") << "Well, \"yes!\" then" << 6 << "\"yes!\"" << 6;
    QTest::newRow("last word, no break after") << "read the end" << 9 << "end" << 9;
    QTest::newRow("offset at the end") << "abc" << 3 << "" << 3;
    QTest::newRow("offset past the end") << "abc" << 40 << "" << 3;
    QTest::newRow("line break ends a word")
        << QStringLiteral("<p>first line</p><p>second</p>") << 6 << "line" << 6;
    QTest::newRow("word after a paragraph break")
        << QStringLiteral("<p>first line</p><p>second one</p>") << 11 << "second" << 11;
    QTest::newRow("soft line break") << QStringLiteral("<p>one<br>two</p>") << 0 << "one" << 0;
    QTest::newRow("no-break space ends a word")
        << QStringLiteral("<p>one&nbsp;two</p>") << 0 << "one" << 0;
    QTest::newRow("space at the offset") << "a  b" << 1 << "" << 1;
}

void tst_ReadingController::highlight() {
    QFETCH(QString, document);
    QFETCH(int, offset);
    QFETCH(QString, selected);
    QFETCH(int, selectionStart);

    Rig rig(TTTS::Output::SilentFast);
    if (document.startsWith(QLatin1Char('<')))
        rig.memo->setHtml(document);
    else
        rig.memo->setPlainText(document);
    rig.reading->TTS1WordPositionEvent(0, offset);
    const QTextCursor c = rig.memo->textCursor();
    QCOMPARE(c.selection().toPlainText(), selected);
    QCOMPARE(c.selectionStart(), selectionStart);
    QCOMPARE(rig.reading->WordLengthAt(offset), int(selected.size()));

    // The selection indexes the very text the engine is given.
    const QString spoken = rig.memo->toPlainText();
    QCOMPARE(spoken.mid(selectionStart, selected.size()), selected);

    rig.reading->SetSuppressHighlight(true);
    rig.reading->TTS1WordPositionEvent(0, 0);
    QCOMPARE(rig.memo->textCursor().selectionStart(), selectionStart);
    QCOMPARE(rig.memo->textCursor().selection().toPlainText(), selected);
}

void tst_ReadingController::wordLengthIsSixteenBits() {
    Rig rig(TTTS::Output::SilentFast);
    rig.memo->setPlainText(QStringLiteral("a ") + QString(65536 + 7, QLatin1Char('x')) +
                           QStringLiteral(" b"));
    QCOMPARE(rig.reading->WordLengthAt(2), 7);
    QCOMPARE(rig.reading->WordLengthAt(3), 6);
    QCOMPARE(rig.reading->WordLengthAt(0), 1);
}

// Every word the engine reports is selected in the editor, over paragraphs,
// tabs and the last word of the text.
void tst_ReadingController::highlightFollowsTheVoice() {
    Rig rig(TTTS::Output::SilentFast);
    rig.memo->setPlainText(QStringLiteral("Tea\ttime for two.\nThen a walk\nby the river"));
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForStop());
    const QStringList expected = {
        QStringLiteral("Tea\ttime"), QStringLiteral("for"), QStringLiteral("two."),
        QStringLiteral("Then"),      QStringLiteral("a"),   QStringLiteral("walk"),
        QStringLiteral("by"),        QStringLiteral("the"), QStringLiteral("river")};
    QStringList heard = rig.selections;
    heard.removeDuplicates();
    heard.removeAll(QStringLiteral("time")); // the engine may report it apart
    QCOMPARE(heard, expected);
    QCOMPARE(rig.memo->textCursor().selectionStart(), int(rig.memo->toPlainText().size()) - 5);
}

// Characters of two UTF-16 units (emoji, ideographs beyond the basic plane)
// and letters built of several code points (a base and its combining marks)
// shift no highlight: every word the voice reaches is selected whole.
void tst_ReadingController::highlightAfterWideAndCombiningCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("spoken"); // the words with Latin letters, in order
    QTest::newRow("emoji between words")
        << QStringLiteral("\U0001F600 Good morning \U0001F389 dear friend")
        << QStringList{QStringLiteral("Good"), QStringLiteral("morning"), QStringLiteral("dear"),
                       QStringLiteral("friend")};
    QTest::newRow("several emoji in a row")
        << QStringLiteral("one \U0001F44D\U0001F3FD\U0001F44D two \U0001F600\U0001F600 three")
        << QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    QTest::newRow("combining marks")
        << QStringLiteral("cafe\u0301 for nai\u0308ve cre\u0300me bru\u0302le\u0301e lovers")
        << QStringList{QStringLiteral("cafe\u0301"),         QStringLiteral("for"),
                       QStringLiteral("nai\u0308ve"),        QStringLiteral("cre\u0300me"),
                       QStringLiteral("bru\u0302le\u0301e"), QStringLiteral("lovers")};
    QTest::newRow("emoji and marks over lines")
        << QStringLiteral("\U0001F3B5 sing\nthe \U00010348 song\na\u0301 \U0001F600 tempo")
        << QStringList{QStringLiteral("sing"), QStringLiteral("the"), QStringLiteral("song"),
                       QStringLiteral("a\u0301"), QStringLiteral("tempo")};
}

void tst_ReadingController::highlightAfterWideAndCombiningCharacters() {
    QFETCH(QString, text);
    QFETCH(QStringList, spoken);
    Rig rig(TTTS::Output::SilentFast);
    rig.memo->setPlainText(text);
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForStop());

    // Each selection is one whole word of the text, starting where it starts.
    const QSet<int> starts = WordStarts(text);
    QStringList latin;
    for (qsizetype i = 0; i < rig.words.size(); ++i) {
        const QString& selected = rig.selections[i];
        const QString seen = QStringLiteral("\"%1\" at %2").arg(selected).arg(rig.words[i]);
        QVERIFY2(starts.contains(rig.words[i]), qPrintable(seen));
        QCOMPARE(text.mid(rig.words[i], selected.size()), selected);
        const qsizetype after = rig.words[i] + selected.size();
        QVERIFY2(after == text.size() || text[after].isSpace(), qPrintable(seen));
        if (selected.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            latin << selected;
    }
    latin.removeDuplicates();
    QCOMPARE(latin, spoken);
}

// The engine speaks a number, a date or an amount as several words, and
// gives some of them positions inside the token; characters beyond the basic
// plane count one code point but two editor positions. Whatever it reports,
// each token the voice reads is selected once, whole, in the order of the
// text: no fragments ("4.50", ".50") and no drift after a wide character.
void tst_ReadingController::eachTokenHighlightedOnceAndWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("numbers") << QStringLiteral("Pay 1,234.56 or 42 and 3.14159 then 1000000 more");
    QTest::newRow("currency") << QStringLiteral("It costs \u20AC4.50 or $19.99 or \u00A3300 today");
    QTest::newRow("dates and times")
        << QStringLiteral("On 12/03/2024 at 10:45 and 2024-03-12 we met");
    QTest::newRow("ordinals and percent") << QStringLiteral("the 21st such offer saves 15% now");
    QTest::newRow("emoji") << QStringLiteral(
        "Hello \U0001F600 wide smile \U0001F389 then \U0001F44D\U0001F3FD more words");
    QTest::newRow("ideographs in and beyond the basic plane")
        << QStringLiteral("see \u4E2D\u6587 and \U00020000 then \U0002A6B2 ends here");
    QTest::newRow("numbers after emoji over lines")
        << QStringLiteral("\U0001F600 costs \u20AC4.50\nthen \U0001F389 on 1,234.56 such luck");
}

void tst_ReadingController::eachTokenHighlightedOnceAndWhole() {
    QFETCH(QString, text);
    Rig rig(TTTS::Output::SilentFast);
    rig.memo->setPlainText(text);
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForStop());
    const QStringList tokens =
        text.split(QRegularExpression(QStringLiteral("[ \\n]+")), Qt::SkipEmptyParts);
    QStringList heard;
    for (qsizetype i = 0; i < rig.words.size(); ++i)
        heard << QStringLiteral("%1@%2").arg(rig.selections[i]).arg(rig.words[i]);
    QCOMPARE(rig.selections.join(u'|'), tokens.join(u'|'));
    QVERIFY2(rig.words.size() == tokens.size(), qPrintable(heard.join(u' ')));
}

void tst_ReadingController::highlightScrollsIntoView() {
    Rig rig(TTTS::Output::SilentFast);
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("line number %1").arg(i);
    rig.memo->setPlainText(lines.join(QLatin1Char('\n')));
    QCOMPARE(rig.memo->verticalScrollBar()->value(), 0);
    const int offset = int(rig.memo->toPlainText().indexOf(QStringLiteral("line number 300")));
    rig.reading->TTS1WordPositionEvent(0, offset);
    const QRect word = rig.memo->cursorRect();
    QVERIFY(rig.memo->verticalScrollBar()->value() > 0);
    QVERIFY(rig.memo->viewport()->rect().contains(word));
}

void tst_ReadingController::playSelection() {
    Rig rig(TTTS::Output::SilentFast);
    rig.memo->setPlainText(QStringLiteral("alpha beta gamma delta"));
    rig.Select(6, 16);
    rig.reading->PlaySelection();
    QVERIFY(rig.reading->SuppressHighlight());
    QVERIFY(rig.WaitForStop());
    QCOMPARE(rig.words, QList<int>({0, 5})); // "beta gamma" as its own text
    QCOMPARE(rig.memo->textCursor().selectionStart(), 6);
    QCOMPARE(rig.memo->textCursor().selectionEnd(), 16);

    // Play clears the suppression: the editor follows the voice again.
    rig.words.clear();
    rig.reading->btnPlayClick();
    QVERIFY(!rig.reading->SuppressHighlight());
    QVERIFY(QTest::qWaitFor([&] { return rig.words.contains(17); }, SpeechTimeout));
    QCOMPARE(rig.selections.last(), QStringLiteral("delta"));
}

void tst_ReadingController::playSelectionWithNothingSelected() {
    Rig rig(TTTS::Output::SilentFast);
    rig.memo->setPlainText(QStringLiteral("Hi"));
    rig.Select(1, 1);
    rig.reading->PlaySelection();
    QVERIFY(rig.reading->SuppressHighlight());
    QVERIFY(rig.WaitForStop());
    const QSet<int> apology = WordStarts(ReadingController::NoSelectionApology);
    QVERIFY(rig.words.size() >= 8);
    for (int offset : std::as_const(rig.words))
        QVERIFY2(apology.contains(offset), qPrintable(QString::number(offset)));
    QCOMPARE(rig.memo->textCursor().position(), 1);
    QVERIFY(!rig.memo->textCursor().hasSelection());
}

void tst_ReadingController::pastePlay_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("apology");
    QTest::newRow("text") << "text" << false;
    QTest::newRow("text of two lines") << "lines" << false;
    QTest::newRow("empty clipboard") << "empty" << true;
    QTest::newRow("empty text") << "emptyText" << true;
    QTest::newRow("image") << "image" << true;
}

void tst_ReadingController::pastePlay() {
    QFETCH(QString, clipboard);
    QFETCH(bool, apology);

    Rig rig(TTTS::Output::SilentFast);
    const QString before = QStringLiteral("Keep");
    rig.memo->setPlainText(before);
    rig.reading->SetSuppressHighlight(!apology);
    QClipboard* clip = QGuiApplication::clipboard();
    QString pasted = QStringLiteral("Pasted words to hear");
    if (clipboard == QLatin1String("text")) {
        clip->setText(pasted);
    } else if (clipboard == QLatin1String("lines")) {
        clip->setText(QStringLiteral("First line\r\nsecond line"));
        pasted = QStringLiteral("First line\nsecond line");
    } else if (clipboard == QLatin1String("empty")) {
        clip->clear();
    } else if (clipboard == QLatin1String("emptyText")) {
        clip->setText(QString());
    } else {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        clip->setImage(image);
    }

    rig.reading->PastePlay();
    QCOMPARE(rig.reading->SuppressHighlight(), apology);
    QCOMPARE(rig.memo->toPlainText(), apology ? before : pasted);
    QVERIFY(rig.WaitForStop());
    const QString spoken = apology ? ReadingController::NoClipboardTextApology : pasted;
    const QSet<int> starts = WordStarts(spoken);
    QVERIFY(!rig.words.isEmpty());
    for (int offset : std::as_const(rig.words))
        QVERIFY2(starts.contains(offset), qPrintable(QString::number(offset)));
    if (apology) {
        QVERIFY(rig.words.last() > 20);
        QVERIFY(!rig.memo->textCursor().hasSelection());
    } else {
        QCOMPARE(rig.selections.last(), spoken.section(QLatin1Char(' '), -1));
    }
}

void tst_ReadingController::mouseDownStopsReading_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("left") << Qt::LeftButton << false;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
    QTest::newRow("double click") << Qt::LeftButton << true;
}

void tst_ReadingController::mouseDownStopsReading() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, doubleClick);

    Rig rig(TTTS::Output::Silent);
    rig.memo->setPlainText(Words(300));
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForWords(0, 2));
    rig.reading->btnPauseClick(); // a click stops a paused reading too
    QVERIFY(rig.tts.AudioPaused());

    if (doubleClick)
        QTest::mouseDClick(rig.memo->viewport(), button, {}, QPoint(5, 5));
    else
        QTest::mousePress(rig.memo->viewport(), button, {}, QPoint(5, 5));
    QVERIFY(!rig.tts.AudioPaused());
    QVERIFY(rig.tts.Active());
    QVERIFY(rig.StaysSilent());
    QVERIFY(rig.WaitForStop());
    QVERIFY(rig.MenusEnabled());
    QVERIFY(!rig.scanner->Scanning());
}

// While a web fetch runs, a click into the editor stops nothing and Play
// only cancels the fetch.
void tst_ReadingController::whileDownloading() {
    Rig rig(TTTS::Output::Silent);
    rig.memo->setPlainText(Words(300));
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForWords(0, 2));
    rig.download.downloading = true;

    QTest::mousePress(rig.memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    qsizetype seen = rig.words.size();
    QVERIFY(rig.WaitForWords(seen));
    QVERIFY(rig.words.at(seen) > 0);

    seen = rig.words.size();
    rig.reading->btnPlayClick();
    QCOMPARE(rig.download.cancels, 1);
    QVERIFY(!rig.download.downloading);
    QVERIFY(rig.WaitForWords(seen));
    QVERIFY(rig.words.at(seen) > 0); // not started again
}

void tst_ReadingController::scannerAndMenusFollowTheSound_data() {
    QTest::addColumn<TTTS::Output>("output");
    QTest::newRow("silent") << TTTS::Output::Silent;
    QTest::newRow("sound device") << TTTS::Output::Device;
}

void tst_ReadingController::scannerAndMenusFollowTheSound() {
    QFETCH(TTTS::Output, output);
    Rig rig(output);
    rig.scanner->SetColor(Qt::green);
    rig.memo->setPlainText(Words(300));
    QVERIFY(rig.MenusEnabled());
    rig.reading->btnPlayClick();
    if (!rig.tts.Active()) {
        // The test run brings its own server (tools/with-sound.sh): then a
        // missing device is a fault, not a gap.
        if (qEnvironmentVariableIsSet("PV_SOUND_SERVER_REQUIRED"))
            QFAIL("the sound server of this run cannot be reached");
        QSKIP("no sound server here");
    }
    QVERIFY(rig.WaitForWords(0));
    QCOMPARE(rig.audioStarts, 1);
    QVERIFY(rig.scanner->Scanning());
    QCOMPARE(rig.scanner->LedsLit(), 5);
    QCOMPARE(rig.scanner->Color(), QColor(255, 0, 0));
    QVERIFY(rig.scannerRefreshes >= 1);
    QVERIFY(rig.MenusDisabled());

    // Paused: the sound stops, so the titles open again (a menu then ends
    // the paused reading) and the scanner rests; resuming starts them again.
    rig.reading->btnPauseClick();
    QVERIFY(QTest::qWaitFor([&] { return rig.MenusEnabled(); }, SpeechTimeout));
    QVERIFY(!rig.scanner->Scanning());
    rig.reading->btnPauseClick();
    QVERIFY(QTest::qWaitFor([&] { return rig.MenusDisabled(); }, SpeechTimeout));
    QVERIFY(rig.scanner->Scanning());

    rig.memo->setPlainText(QStringLiteral("Short now."));
    const qsizetype seen = rig.words.size();
    rig.reading->btnPlayClick();
    QVERIFY(QTest::qWaitFor([&] { return rig.words.mid(seen).contains(6); }, SpeechTimeout));
    QVERIFY(rig.WaitForStop());
    QVERIFY(!rig.scanner->Scanning());
    QCOMPARE(rig.scanner->LedsLit(), 1);
    QVERIFY(rig.MenusEnabled());
}

void tst_ReadingController::soundServerLostMidReading_data() {
    QTest::addColumn<QString>("how");
    for (const QString& how : TestSupport::PrivateSoundServer::Breaks())
        QTest::newRow(qPrintable(how)) << how;
}

// The sound server goes away mid-reading: the reading ends as it would at
// its end (scanner resting, menu titles back), the status bar says why, and
// Play with a server there again reads the text from its start.
void tst_ReadingController::soundServerLostMidReading() {
    QFETCH(QString, how);
    if (!TestSupport::PrivateSoundServer::Installed())
        QSKIP("PulseAudio is not installed");
    TestSupport::PrivateSoundServer server;
    QVERIFY(server.Start());
    TestSupport::ScopedSoundServer use(server.Address());
    Rig rig(TTTS::Output::Device);
    rig.memo->setPlainText(Words(300));
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForWords(0, 3));
    QVERIFY(rig.MenusDisabled());
    QVERIFY(rig.scanner->Scanning());

    QVERIFY(server.Break(how));
    QVERIFY(QTest::qWaitFor([&] { return !rig.status.isEmpty(); }, SpeechTimeout));
    QCOMPARE(rig.status, QStringLiteral("The sound server went away"));
    QVERIFY(rig.MenusEnabled());
    QVERIFY(!rig.scanner->Scanning());
    QCOMPARE(rig.scanner->LedsLit(), 1);
    QCOMPARE(rig.audioStops, rig.audioStarts);
    QVERIFY(rig.StaysSilent());

    QVERIFY(server.Start());
    const qsizetype seen = rig.words.size();
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForWords(seen, 2));
    QCOMPARE(rig.words.mid(seen, 2), (QList<int>{0, 8}));
    QVERIFY(rig.MenusDisabled());
    QVERIFY(rig.status.isEmpty());
}

void tst_ReadingController::rewind() {
    Rig rig(TTTS::Output::Silent);
    rig.memo->setPlainText(Words(300));
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForWords(0, 3));
    QVERIFY(rig.memo->textCursor().selectionStart() > 0);

    const int refreshes = rig.scannerRefreshes;
    rig.reading->Rewind();
    QVERIFY(!rig.scanner->Scanning());
    QCOMPARE(rig.scanner->LedsLit(), 1);
    QVERIFY(rig.scannerRefreshes > refreshes);
    QCOMPARE(rig.memo->textCursor().position(), 0);
    QVERIFY(!rig.memo->textCursor().hasSelection());
    QVERIFY(rig.tts.Active());
    QVERIFY(!rig.tts.AudioPaused());
    QVERIFY(rig.StaysSilent());

    // The fresh engine reads again from the start.
    const qsizetype seen = rig.words.size();
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForWords(seen));
    QCOMPARE(rig.words.at(seen), 0);
}

void tst_ReadingController::menuTitleLeavesEngineInactive() {
    Rig rig(TTTS::Output::Silent);
    rig.memo->setPlainText(Words(300));
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForWords(0, 2));
    rig.reading->btnPauseClick();

    rig.reading->mnuFileClick();
    QVERIFY(!rig.tts.Active());
    QVERIFY(rig.StaysSilent());
    QVERIFY(rig.WaitForStop());
    QVERIFY(rig.MenusEnabled());

    // Pause does nothing to an inactive engine; Play activates it again.
    rig.reading->btnPauseClick();
    QVERIFY(!rig.tts.Active());
    const qsizetype seen = rig.words.size();
    rig.reading->btnPlayClick();
    QVERIFY(rig.tts.Active());
    QVERIFY(rig.WaitForWords(seen));
    QCOMPARE(rig.words.at(seen), 0);
}

// An engine that cannot be activated (here: a file output with no file):
// each command reports the component's message once and goes no further.
void tst_ReadingController::withoutAnEngine_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    const QString audioReset = QStringLiteral(
        "The Active property must be TRUE before the AudioReset method can be called.");
    QTest::newRow("Play") << "play" << audioReset;
    QTest::newRow("Pause") << "pause" << QString();
    QTest::newRow("Rewind") << "rewind" << audioReset;
    QTest::newRow("Play Selection") << "selection" << audioReset;
    QTest::newRow("Paste & Play") << "paste" << audioReset;
    QTest::newRow("click into the editor") << "click" << audioReset;
    QTest::newRow("menu title") << "menu" << audioReset;
}

void tst_ReadingController::withoutAnEngine() {
    QFETCH(QString, command);
    QFETCH(QString, message);

    Dialogs::SetTestMode(true);
    Dialogs::Reset();
    Rig rig(TTTS::Output::WavFile);
    rig.memo->setPlainText(QStringLiteral("Nothing will be heard."));
    rig.Select(8, 12);
    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard text"));
    ReadingController& r = *rig.reading;
    const std::map<QString, std::function<void()>> commands = {
        {QStringLiteral("play"), [&] { r.btnPlayClick(); }},
        {QStringLiteral("pause"), [&] { r.btnPauseClick(); }},
        {QStringLiteral("rewind"), [&] { r.Rewind(); }},
        {QStringLiteral("selection"), [&] { r.PlaySelection(); }},
        {QStringLiteral("paste"), [&] { r.PastePlay(); }},
        {QStringLiteral("click"),
         [&] { QTest::mousePress(rig.memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); }},
        {QStringLiteral("menu"), [&] { r.mnuFileClick(); }},
    };
    ErrorReport::Guard(commands.at(command));

    QVERIFY(!rig.tts.Active());
    QCOMPARE(rig.memo->toPlainText(), QStringLiteral("Nothing will be heard."));
    if (message.isEmpty()) {
        QVERIFY(Dialogs::Shown().isEmpty());
    } else {
        QCOMPARE(Dialogs::Shown().size(), 1);
        QCOMPARE(Dialogs::Shown().first().kind, QStringLiteral("critical"));
        QCOMPARE(Dialogs::Shown().first().title, QStringLiteral("Parlavo 2000"));
        QCOMPARE(Dialogs::Shown().first().text, message);
    }
    if (command != QLatin1String("click"))
        QCOMPARE(rig.memo->textCursor().selectionStart(), 8);
    Dialogs::Reset();
    Dialogs::SetTestMode(false);
}

QTEST_MAIN(tst_ReadingController)
#include "tst_ReadingController.moc"
