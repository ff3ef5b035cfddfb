// SPDX-License-Identifier: GPL-3.0-or-later
// The reading aids: the sentence splitter on its own, and Play from Here,
// the skip keys and the lit sentence driven against the real speech engine
// with its silent outputs, beside the reading controller as the program
// wires them.
#include "platform/richtext/RtfReader.h"
#include "platform/shell/ErrorReport.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TKITTScanner.h"
#include "reading/ReadingAids.h"
#include "reading/ReadingController.h"
#include "reading/ReadingPlaces.h"
#include "reading/SentenceAround.h"
#include "reading/SentenceSplitter.h"
#include "support/NoDownload.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int SpeechTimeout = 60000;

// The sentences as their texts, trimmed, a paragraph's first marked "¶".
QStringList Texts(const QString& text) {
    const std::vector<Sentence> sentences = SentenceSplitter::Split(text);
    QStringList out;
    for (size_t i = 0; i < sentences.size(); ++i) {
        const int start = sentences[i].start;
        const int end =
            i + 1 < sentences.size() ? sentences[i + 1].start : static_cast<int>(text.size());
        out << (sentences[i].opensParagraph ? QStringLiteral("¶") : QString()) +
                   text.mid(start, end - start).trimmed();
    }
    return out;
}

// Editor, scanner, the two menus, the engine, the controller and the aids,
// wired as the program wires them, with a record of the words heard (as
// positions in the editor's text) and the editor's selection at each.
struct Rig {
    QWidget window;
    QTextEdit* memo = new QTextEdit(&window);
    TKITTScanner* scanner = new TKITTScanner(&window);
    QMenu editorMenu;
    QMenu trayMenu;
    QAction* play = editorMenu.addAction(QStringLiteral("Play"));
    QAction* rewind = trayMenu.addAction(QStringLiteral("Rewind"));
    QAction* trayLast = trayMenu.addAction(QStringLiteral("Activate"));
    TTTS tts;
    NoDownload download;
    Highlighting highlighting;
    std::unique_ptr<ReadingController> reading;
    ReadingAids* aids = nullptr;
    QList<int> heard;
    QStringList selections;
    QList<int> lines;          // where the word heard is in the editor's view
    QString language;          // the language the engine said it speaks now
    QStringList wordLanguages; // the language of each word heard
    QTemporaryDir places;
    QString file; // the editor's document's file
    QString status;
    bool active = false; // the window takes keys

    explicit Rig(TTTS::Output output, const QString& text) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(memo);
        layout->addWidget(scanner);
        tts.SetOutput(output);
        reading = std::make_unique<ReadingController>(
            ReadingController::Parts{tts, *memo, *scanner, {}, download, highlighting, {}, {}, {}});
        aids = new ReadingAids(ReadingAids::Parts{
            tts, *reading, *memo, highlighting, editorMenu, play, trayMenu, rewind,
            [this] { return file; }, [this](const QString& message) { status = message; },
            places.filePath(QStringLiteral("places")), scanner});
        reading->SetPlayFromPlace([this] { return aids->PlayFromKeptPlace(); });
        ReadingController* r = reading.get();
        QObject::connect(&tts, &TTTS::OnWordPositionEvent,
                         ErrorReport::Guarded([r](qint64 stamp, int offset) {
                             r->TTS1WordPositionEvent(stamp, offset);
                         }));
        QObject::connect(&tts, &TTTS::OnAudioStartEvent,
                         ErrorReport::Guarded([r](qint64 s) { r->TTS1AudioStartEvent(s); }));
        QObject::connect(&tts, &TTTS::OnAudioStopEvent,
                         ErrorReport::Guarded([r](qint64 s) { r->TTS1AudioStopEvent(s); }));
        aids->ConnectFollowing();
        QObject::connect(&tts, &TTTS::OnLanguageEvent,
                         [this](qint64, int, const QString& now) { language = now; });
        QObject::connect(&tts, &TTTS::OnWordPositionEvent, [this](qint64, int) {
            wordLanguages << language;
            heard << memo->textCursor().selectionStart();
            lines << memo->cursorRect().center().y();
            selections << memo->textCursor().selectedText();
        });
        memo->setPlainText(text);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }
    ~Rig() {
        if (tts.Active())
            tts.AudioReset();
    }

    bool WaitForWords(qsizetype seen, qsizetype count = 1) {
        return QTest::qWaitFor([&] { return heard.size() >= seen + count; }, SpeechTimeout);
    }
    int SentenceStart(int index) { return aids->Sentences()[static_cast<size_t>(index)].start; }
    // The words heard from `from` on are all at or after `start`, and the
    // first of them is the one at `start`.
    bool HeardFrom(qsizetype from, int start) const {
        if (from >= heard.size() || heard[from] != start)
            return false;
        for (qsizetype i = from; i < heard.size(); ++i)
            if (heard[i] < start)
                return false;
        return true;
    }
};

// Four sentences in three paragraphs.
const QString Story = QStringLiteral("The first one. The second one.\n"
                                     "Third sentence here.\n"
                                     "Fourth and last sentence.");

} // namespace

class tst_ReadingAids : public QObject {
    Q_OBJECT

private slots:
    void splitter_data();
    void splitter();
    void splitterBoundsLongText_data();
    void splitterBoundsLongText();
    void indexAt();
    void sentenceAroundAsTheWholeText_data();
    void sentenceAroundAsTheWholeText();
    void playFromHere_data();
    void playFromHere();
    void skip_data();
    void skip();
    void doubleClickWhileSilentReadsFromThere();
    void pauseAndResumeKeepThePlace();
    void playAfterPlayFromHereReadsFromTheStart();
    void sentenceLitBesideTheWord();
    void readFromASentenceInTheDocumentsLanguages_data();
    void readFromASentenceInTheDocumentsLanguages();
    void litSentenceSurvivesTheDocumentCleared();
    void commandsCarryTheirKeys();
    void resume_data();
    void resume();
    void readToTheEndOffersNothing();
    void escapeStartsOver();
    void placesKeepTheMostRecent();
    void viewFollowsTheVoice();
    void scrollingAwayStopsFollowingUntilTheScanner();
};

void tst_ReadingAids::splitter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("sentences");
    const auto row = [](const char* name, const QString& text, const QStringList& sentences) {
        QTest::newRow(name) << text << sentences;
    };
    row("empty", QString(), {});
    row("only spaces", QStringLiteral("  \n\t "), {});
    row("plain", QStringLiteral("One two. Three four! Five? Six"),
        {QStringLiteral("¶One two."), QStringLiteral("Three four!"), QStringLiteral("Five?"),
         QStringLiteral("Six")});
    row("leading space", QStringLiteral("   Hello there. Bye."),
        {QStringLiteral("¶Hello there."), QStringLiteral("Bye.")});
    row("abbreviations", QStringLiteral("Ask Dr. Smith, e.g. today. Mr. Jones came."),
        {QStringLiteral("¶Ask Dr. Smith, e.g. today."), QStringLiteral("Mr. Jones came.")});
    row("abbreviation casing", QStringLiteral("See FIG. 3 and vs. that. Done."),
        {QStringLiteral("¶See FIG. 3 and vs. that."), QStringLiteral("Done.")});
    row("initial", QStringLiteral("By J. R. Tolkien. Read it."),
        {QStringLiteral("¶By J. R. Tolkien."), QStringLiteral("Read it.")});
    row("word ending like an abbreviation", QStringLiteral("He drank a soda. Then left."),
        {QStringLiteral("¶He drank a soda."), QStringLiteral("Then left.")});
    row("decimals and addresses", QStringLiteral("Pi is 3.14 or so. Visit example.com now."),
        {QStringLiteral("¶Pi is 3.14 or so."), QStringLiteral("Visit example.com now.")});
    row("ellipsis going on", QStringLiteral("Wait... then go. Next."),
        {QStringLiteral("¶Wait... then go."), QStringLiteral("Next.")});
    row("ellipsis ending", QStringLiteral("Wait... Then go…  Next."),
        {QStringLiteral("¶Wait..."), QStringLiteral("Then go…"), QStringLiteral("Next.")});
    row("closing quote and bracket", QStringLiteral("He said \"stop.\" She did (twice.) End"),
        {QStringLiteral("¶He said \"stop.\""), QStringLiteral("She did (twice.)"),
         QStringLiteral("End")});
    row("run of marks", QStringLiteral("Really?! Yes."),
        {QStringLiteral("¶Really?!"), QStringLiteral("Yes.")});
    row("line breaks end sentences", QStringLiteral("A title\nFirst line. Second\n\n  Third"),
        {QStringLiteral("¶A title"), QStringLiteral("¶First line."), QStringLiteral("Second"),
         QStringLiteral("¶Third")});
    row("stop at the very end", QStringLiteral("End."), {QStringLiteral("¶End.")});
    row("stops alone", QStringLiteral(". . ."),
        {QStringLiteral("¶."), QStringLiteral("."), QStringLiteral(".")});
    row("no punctuation", QStringLiteral("just words and more words"),
        {QStringLiteral("¶just words and more words")});
}

void tst_ReadingAids::splitter() {
    QFETCH(QString, text);
    QFETCH(QStringList, sentences);
    QCOMPARE(Texts(text), sentences);
}

void tst_ReadingAids::splitterBoundsLongText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cutAtSpaces");
    const int megabyte = 1 << 20;
    QString words;
    while (words.size() < megabyte)
        words += QStringLiteral("lorem ipsum dolor ");
    QTest::newRow("1 MB line of words") << words << true;
    QTest::newRow("1 MB without a space") << QString(megabyte, QLatin1Char('x')) << false;
    QTest::newRow("1 MB of dots") << QString(megabyte, QLatin1Char('.')) << false;
    QString abbreviations;
    while (abbreviations.size() < megabyte)
        abbreviations += QStringLiteral("e.g. Dr. ");
    QTest::newRow("1 MB of abbreviations") << abbreviations << true;
}

void tst_ReadingAids::splitterBoundsLongText() {
    QFETCH(QString, text);
    QFETCH(bool, cutAtSpaces);
    const std::vector<Sentence> sentences = SentenceSplitter::Split(text);
    QVERIFY(!sentences.empty());
    QCOMPARE(sentences.front().start, 0);
    for (size_t i = 0; i < sentences.size(); ++i) {
        const int end =
            i + 1 < sentences.size() ? sentences[i + 1].start : static_cast<int>(text.size());
        QVERIFY2(end > sentences[i].start, "sentences move forward");
        QVERIFY2(
            end - sentences[i].start <= SentenceSplitter::MaxLength + 1,
            qPrintable(
                QStringLiteral("sentence %1 is %2 long").arg(i).arg(end - sentences[i].start)));
        if (cutAtSpaces && i > 0)
            QCOMPARE(text[sentences[i].start - 1], QLatin1Char(' '));
    }
}

void tst_ReadingAids::indexAt() {
    const std::vector<Sentence> sentences = SentenceSplitter::Split(Story);
    QCOMPARE(sentences.size(), size_t(4));
    const struct {
        int position;
        int index;
    } cases[] = {{0, 0},  {5, 0},  {14, 0}, {15, 1},   {30, 1},
                 {31, 2}, {51, 2}, {52, 3}, {9999, 3}, {-3, 0}};
    for (const auto& c : cases)
        QCOMPARE(SentenceSplitter::IndexAt(sentences, c.position), c.index);
    QCOMPARE(SentenceSplitter::IndexAt({}, 0), -1);
}

namespace {

// The sentence holding `position` as the whole plain text splits it, without
// the white space before the next one.
std::pair<int, int> WholeTextSentence(const QTextDocument& doc, int position) {
    const std::vector<Sentence> sentences = SentenceSplitter::Split(doc.toPlainText());
    const int index = SentenceSplitter::IndexAt(sentences, position);
    if (index < 0)
        return {-1, -1};
    const auto at = static_cast<size_t>(index);
    const int start = sentences[at].start;
    int end = at + 1 < sentences.size() ? sentences[at + 1].start : doc.characterCount() - 1;
    while (end > start && doc.characterAt(end - 1).isSpace())
        --end;
    return {start, end};
}

// Every position of `doc` (and one past each end) finds the same sentence.
bool SameEverywhere(const QTextDocument& doc, SentenceAround& around) {
    for (int position = -1; position <= doc.characterCount(); ++position) {
        const auto found = around.At(position);
        const auto expected = WholeTextSentence(doc, position);
        if (found != expected) {
            qWarning("at %d: [%d, %d) instead of [%d, %d)", position, found.first, found.second,
                     expected.first, expected.second);
            return false;
        }
    }
    return true;
}

// Words making a sentence of `length` characters without a stop.
QString Words(int length) {
    QString words;
    while (words.size() < length)
        words += QStringLiteral("word ");
    words.truncate(length);
    if (words.endsWith(QLatin1Char(' ')))
        words[words.size() - 1] = QLatin1Char('x');
    return words;
}

} // namespace

void tst_ReadingAids::sentenceAroundAsTheWholeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("html");
    const auto plain = [](const char* name, const QString& text) {
        QTest::newRow(name) << text << false;
    };
    plain("empty", QString());
    plain("only white space", QStringLiteral("  \n\t\n "));
    plain("story", Story);
    plain("blank paragraphs around",
          QStringLiteral("\n\n   \nFirst one. Second\n\n\n  Third. e.g. this.\n\n"));
    plain("line separators and no-break spaces",
          QStringLiteral("One.\u2028Two. Three\u00a0four. Five.\u00a0\u00a0Six"));
    plain("stops and closers at paragraph ends", QStringLiteral("Really?!\n(Yes.)\n\"No.\"\nx"));
    // Cut at the length or at a line break: the same either way.
    for (const int length : {398, 399, 400, 401, 402})
        QTest::addRow("%d characters, then a paragraph", length)
            << Words(length) + QStringLiteral("\nNext one. ") + Words(900) << false;
    QTest::newRow("table, list and frames")
        << QStringLiteral("<p>Before the table. Still here</p>"
                          "<table><tr><td>Cell one. A</td><td></td><td>Cell two</td></tr>"
                          "<tr><td>  </td><td>Dr. Who. Yes</td></tr></table>"
                          "<ul><li>Item one.</li><li>Item two</li></ul><p>After. End.</p>")
        << true;
}

void tst_ReadingAids::sentenceAroundAsTheWholeText() {
    QFETCH(QString, text);
    QFETCH(bool, html);
    QTextDocument doc;
    if (html)
        doc.setHtml(text);
    else
        doc.setPlainText(text);
    SentenceAround around(doc, nullptr);
    QVERIFY(SameEverywhere(doc, around));
    // The paragraphs kept split follow the document as it changes: text
    // added at the end (as a load in pieces adds it), a sentence end put into
    // the middle, two paragraphs joined.
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" more words. And a last\nparagraph."));
    QVERIFY(SameEverywhere(doc, around));
    cursor.setPosition(doc.characterCount() / 2);
    cursor.insertText(QStringLiteral(". New"));
    QVERIFY(SameEverywhere(doc, around));
    const QTextBlock second = doc.firstBlock().next();
    if (second.isValid()) {
        cursor.setPosition(second.position() - 1);
        cursor.deleteChar();
        QVERIFY(SameEverywhere(doc, around));
    }
}

void tst_ReadingAids::playFromHere_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("sentence");
    QTest::addColumn<QString>("firstWord");
    QTest::newRow("first sentence, its start") << 0 << 0 << QStringLiteral("The");
    QTest::newRow("first sentence, inside") << 6 << 0 << QStringLiteral("The");
    QTest::newRow("middle sentence, inside a word") << 36 << 2 << QStringLiteral("Third");
    QTest::newRow("last sentence, at its end")
        << int(Story.size()) << 3 << QStringLiteral("Fourth");
}

void tst_ReadingAids::playFromHere() {
    QFETCH(int, caret);
    QFETCH(int, sentence);
    QFETCH(QString, firstWord);
    Rig rig(TTTS::Output::SilentFast, Story);
    QVERIFY(rig.active);
    QTextCursor c = rig.memo->textCursor();
    c.setPosition(caret);
    rig.memo->setTextCursor(c);
    // Ctrl+Return in the editor: the window's key, which types nothing.
    rig.memo->setFocus();
    QTest::keyClick(rig.memo, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(rig.memo->toPlainText(), Story);
    QVERIFY(rig.WaitForWords(0));
    QVERIFY(QTest::qWaitFor([&] { return !rig.aids->Reading(); }, SpeechTimeout));
    const int start = rig.SentenceStart(sentence);
    QVERIFY2(rig.HeardFrom(0, start),
             qPrintable(QStringLiteral("heard at %1").arg(QString::number(rig.heard.first()))));
    QCOMPARE(rig.selections.first(), firstWord);
    // Read to the end: the last word of the text is heard and selected.
    QCOMPARE(rig.selections.last(), QStringLiteral("sentence."));
}

void tst_ReadingAids::skip_data() {
    // Reading from sentence `from`, the key moves it to `to` (-1: the key
    // does nothing and the reading goes on where it was).
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("to");
    const struct {
        const char* key;
        int to[4];
    } table[] = {{"Alt+Right", {1, 2, 3, -1}},
                 {"Alt+Left", {-1, 0, 1, 2}},
                 {"Alt+Down", {2, 2, 3, -1}},
                 {"Alt+Up", {-1, -1, 0, 2}}};
    for (const auto& row : table)
        for (int from = 0; from < 4; ++from)
            QTest::addRow("%s from %d", row.key, from)
                << from << QString::fromLatin1(row.key) << row.to[from];
}

void tst_ReadingAids::skip() {
    QFETCH(int, from);
    QFETCH(QString, key);
    QFETCH(int, to);
    // Heard at the voice's pace, so the reading is still going at the key.
    Rig rig(TTTS::Output::Silent, Story);
    QVERIFY(rig.active);
    rig.aids->PlayFromSentence(from);
    QVERIFY(rig.WaitForWords(0));
    QCOMPARE(rig.heard.first(), rig.SentenceStart(from));
    const qsizetype before = rig.heard.size();
    QTest::keySequence(&rig.window, QKeySequence(key));
    if (to < 0) {
        // The reading goes on: the next word follows the last one heard.
        QVERIFY(rig.WaitForWords(before));
        QVERIFY(rig.heard[before] > rig.heard[before - 1]);
        QVERIFY(rig.aids->Reading());
        return;
    }
    QVERIFY(QTest::qWaitFor(
        [&] {
            return rig.heard.size() > before &&
                   rig.heard.indexOf(rig.SentenceStart(to), before) >= 0;
        },
        SpeechTimeout));
    // Nothing of the old reading is heard after the first word of the new
    // place, and the lit sentence moved with it.
    const qsizetype at = rig.heard.indexOf(rig.SentenceStart(to), before);
    QVERIFY(rig.HeardFrom(at, rig.SentenceStart(to)));
    QCOMPARE(rig.aids->LitSentence().first, rig.SentenceStart(to));
}

void tst_ReadingAids::doubleClickWhileSilentReadsFromThere() {
    Rig rig(TTTS::Output::SilentFast, Story);
    QTextCursor word(rig.memo->document());
    word.setPosition(rig.SentenceStart(2) + 8); // in "sentence"
    const QPoint at = rig.memo->cursorRect(word).center();
    QTest::mouseDClick(rig.memo->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(rig.WaitForWords(0));
    QVERIFY(rig.HeardFrom(0, rig.SentenceStart(2)));
    QVERIFY(QTest::qWaitFor([&] { return !rig.aids->Reading(); }, SpeechTimeout));
    // While a reading is heard, a double-click starts nothing (the click
    // stops the reading: the controller's part, not wired here).
    Rig reading(TTTS::Output::Silent, Story);
    reading.aids->PlayFromSentence(0);
    QVERIFY(reading.WaitForWords(0));
    QTest::mouseDClick(reading.memo->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(reading.WaitForWords(1, 3));
    QVERIFY(!reading.heard.contains(reading.SentenceStart(2)));
}

void tst_ReadingAids::pauseAndResumeKeepThePlace() {
    Rig rig(TTTS::Output::Silent, Story);
    rig.aids->PlayFromSentence(2);
    QVERIFY(rig.WaitForWords(0));
    rig.reading->btnPauseClick();
    const qsizetype paused = rig.heard.size();
    rig.reading->btnPlayClick(); // resumes
    QVERIFY(rig.WaitForWords(paused));
    for (qsizetype i = 0; i < rig.heard.size(); ++i)
        QVERIFY(rig.heard[i] >= rig.SentenceStart(2));
    QVERIFY(rig.selections.contains(QStringLiteral("sentence")));
}

void tst_ReadingAids::playAfterPlayFromHereReadsFromTheStart() {
    Rig rig(TTTS::Output::SilentFast, Story);
    rig.aids->PlayFromSentence(3);
    QVERIFY(rig.WaitForWords(0));
    QVERIFY(QTest::qWaitFor([&] { return !rig.aids->Reading(); }, SpeechTimeout));
    const qsizetype before = rig.heard.size();
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForWords(before));
    QCOMPARE(rig.heard[before], 0);
    QCOMPARE(rig.selections[before], QStringLiteral("The"));
}

void tst_ReadingAids::readFromASentenceInTheDocumentsLanguages_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("sentence"); // where the reading starts
    QTest::newRow("Play from Here in English") << QStringLiteral("here") << 0;
    QTest::newRow("Play from Here in French") << QStringLiteral("here") << 2;
    QTest::newRow("next sentence into French") << QStringLiteral("skip") << 2;
    QTest::newRow("Play") << QStringLiteral("play") << 0;
}

void tst_ReadingAids::readFromASentenceInTheDocumentsLanguages() {
    QFETCH(QString, command);
    QFETCH(int, sentence);
    // The French paragraph is declared, and too short for detection to
    // tell: only the document says it is French.
    Rig rig(TTTS::Output::SilentFast, QString());
    rig.tts.SetVoices(TTTS::Voices::Compact);
    QVERIFY(RtfReader::Read(QByteArrayView(R"({\rtf1\deflang1033 Good day. We met.\par
{\lang1036 Merci bien. \'c0 demain.}\par
The end.})"),
                            *rig.memo->document()));
    const QString text = rig.memo->toPlainText();
    QCOMPARE(text, QStringLiteral("Good day. We met.\nMerci bien. \u00c0 demain.\nThe end."));
    const int french = int(text.indexOf(u"Merci"));
    const int english = int(text.indexOf(u"The end"));
    if (command == u"here") {
        QTextCursor caret = rig.memo->textCursor();
        caret.setPosition(rig.SentenceStart(sentence) + 1);
        rig.memo->setTextCursor(caret);
        rig.aids->PlayFromHere();
    } else if (command == u"skip") {
        // Heard at the voice's pace from the sentence before, then moved on.
        rig.tts.SetOutput(TTTS::Output::Silent);
        rig.aids->PlayFromSentence(sentence - 1);
        QVERIFY(rig.WaitForWords(0));
        rig.heard.clear();
        rig.wordLanguages.clear();
        rig.selections.clear();
        rig.aids->SkipSentences(1);
        QVERIFY(QTest::qWaitFor([&] { return rig.heard.contains(rig.SentenceStart(sentence)); },
                                SpeechTimeout));
        const qsizetype at = rig.heard.indexOf(rig.SentenceStart(sentence));
        rig.heard.remove(0, at);
        rig.wordLanguages.remove(0, at);
        rig.selections.remove(0, at);
    } else {
        rig.reading->btnPlayClick();
    }
    QVERIFY(QTest::qWaitFor([&] { return rig.selections.contains(u"end."); }, SpeechTimeout));
    const int start = rig.SentenceStart(sentence);
    QVERIFY(rig.HeardFrom(0, start));
    // Every word is selected where it stands, in its paragraph's language.
    QStringList expected;
    QStringList got;
    for (qsizetype i = 0; i < rig.heard.size(); ++i) {
        const int at = rig.heard[i];
        const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[ \n]")), at);
        const QString word = text.mid(at, end < 0 ? -1 : end - at);
        const char* language = at >= french && at < english ? "fr" : "en";
        expected << word + u'/' + QLatin1StringView(language);
        got << rig.selections[i] + u'/' + rig.wordLanguages[i].left(2);
    }
    QCOMPARE(got.join(u' '), expected.join(u' '));
    QVERIFY(got.join(u' ').contains(u"Merci/fr"));
}

void tst_ReadingAids::sentenceLitBesideTheWord() {
    Rig rig(TTTS::Output::Silent, Story);
    rig.reading->btnPlayClick();
    QVERIFY(QTest::qWaitFor(
        [&] { return rig.heard.size() >= 2 && rig.heard.last() >= rig.SentenceStart(1); },
        SpeechTimeout));
    // The word is the editor's selection; the sentence an extra selection
    // without the space after it.
    const QList<QTextEdit::ExtraSelection> lit = rig.memo->extraSelections();
    QCOMPARE(lit.size(), 1);
    QCOMPARE(lit.first().cursor.selectedText(), QStringLiteral("The second one."));
    QVERIFY(rig.memo->textCursor().selectedText() != lit.first().cursor.selectedText());
    QCOMPARE(lit.first().format.background().color(), ReadingAids::DefaultSentenceColour);
    // Switched off: nothing is lit, the word still is.
    rig.aids->SetSentenceHighlight(false);
    QVERIFY(rig.memo->extraSelections().isEmpty());
    const qsizetype before = rig.heard.size();
    QVERIFY(rig.WaitForWords(before));
    QVERIFY(rig.memo->extraSelections().isEmpty());
    QVERIFY(!rig.memo->textCursor().selectedText().isEmpty());
}

// A document loaded (cleared, then filled) while a sentence is lit: no
// cursor is left dangling in the document (the sanitizer build sees one at
// once; in the program the writes through it corrupted the heap and ended it
// after a few hand-overs).
void tst_ReadingAids::litSentenceSurvivesTheDocumentCleared() {
    Rig rig(TTTS::Output::Silent, Story);
    for (int round = 0; round < 3; ++round) {
        rig.reading->btnPlayClick();
        QVERIFY(
            QTest::qWaitFor([&] { return !rig.memo->extraSelections().isEmpty(); }, SpeechTimeout));
        QTextDocument* document = rig.memo->document();
        document->clear();
        QTextCursor(document).insertText(Story);
        for (int i = 0; i < 200; ++i)
            QTextCursor(document).insertText(QStringLiteral("Once more. "));
        rig.reading->Rewind();
        QTRY_VERIFY(rig.memo->extraSelections().isEmpty());
        document->setPlainText(Story);
    }
}

void tst_ReadingAids::commandsCarryTheirKeys() {
    Rig rig(TTTS::Output::SilentFast, Story);
    // Each command sits in its menu with its key, right after the entry it
    // follows; none takes a key the editor uses.
    const struct {
        QMenu* menu;
        const char* text;
        const char* keys;
    } entries[] = {{&rig.editorMenu, "Play from Here", "Ctrl+Return"},
                   {&rig.editorMenu, "Next Sentence", "Alt+Right"},
                   {&rig.editorMenu, "Back a Sentence", "Alt+Left"},
                   {&rig.editorMenu, "Next Paragraph", "Alt+Down"},
                   {&rig.editorMenu, "Back a Paragraph", "Alt+Up"},
                   {&rig.trayMenu, "Back a Sentence", "Alt+Left"}};
    for (const auto& e : entries) {
        const QList<QAction*> actions = e.menu->actions();
        const auto found = std::find_if(actions.begin(), actions.end(), [&](QAction* a) {
            return a->text() == QString::fromLatin1(e.text);
        });
        QVERIFY2(found != actions.end(), e.text);
        QCOMPARE((*found)->shortcut(), QKeySequence(QString::fromLatin1(e.keys)));
    }
    QCOMPARE(rig.editorMenu.actions().at(1)->text(), QStringLiteral("Play from Here"));
    QCOMPARE(rig.trayMenu.actions().at(1)->text(), QStringLiteral("Back a Sentence"));
    QCOMPARE(rig.trayMenu.actions().last(), rig.trayLast);
    QVERIFY(rig.active);
    // In the editor the keys type nothing and move no caret while silent.
    rig.memo->setFocus();
    QTextCursor c = rig.memo->textCursor();
    c.setPosition(5);
    rig.memo->setTextCursor(c);
    for (const char* keys : {"Alt+Right", "Alt+Left", "Alt+Down", "Alt+Up"})
        QTest::keySequence(rig.memo, QKeySequence(QString::fromLatin1(keys)));
    QCOMPARE(rig.memo->toPlainText(), Story);
    QCOMPARE(rig.memo->textCursor().position(), 5);
}

namespace {

const QString StoryFile = QStringLiteral("/documents/story.txt");

// Reads `rig`'s story from sentence 2 and stops it there with a click, as a
// reader leaving the document would.
bool LeaveInTheMiddle(Rig& rig) {
    rig.file = StoryFile;
    rig.aids->PlayFromSentence(2);
    if (!rig.WaitForWords(0))
        return false;
    // The click as the program wires it: the editor's press, then the
    // controller's stop.
    QTest::mouseClick(rig.memo->viewport(), Qt::LeftButton);
    rig.reading->Memo1MouseDown();
    return QTest::qWaitFor([&] { return !rig.aids->Reading(); }, SpeechTimeout);
}

// Another document, then `text` opened from `path`, as File > Open does.
void OpenAgain(Rig& rig, const QString& path, const QString& text) {
    rig.file.clear();
    rig.memo->setPlainText(QStringLiteral("Something else."));
    QCoreApplication::processEvents();
    rig.file = path;
    rig.memo->setPlainText(text);
    QCoreApplication::processEvents();
}

} // namespace

void tst_ReadingAids::resume_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offered"); // -1: read from the top
    const QString before = QStringLiteral("A new opening line. ");
    QTest::newRow("unchanged") << StoryFile << Story << 31;
    QTest::newRow("grown after the place") << StoryFile << Story + QStringLiteral(" More.") << 31;
    // The place is a character: in the changed text it falls in the
    // sentence that now holds it.
    QTest::newRow("changed before the place") << StoryFile << before + Story << 20;
    QTest::newRow("shorter than the place") << StoryFile << QStringLiteral("Short now.") << -1;
    QTest::newRow("renamed, same text") << QStringLiteral("/elsewhere/copy.txt") << Story << 31;
    QTest::newRow("another document")
        << QStringLiteral("/elsewhere/copy.txt") << before + Story << -1;
}

void tst_ReadingAids::resume() {
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(int, offered);
    Rig rig(TTTS::Output::Silent, Story);
    QVERIFY(LeaveInTheMiddle(rig));
    OpenAgain(rig, path, text);
    QCOMPARE(rig.aids->Offered(), offered);
    QCOMPARE(rig.status, offered >= 0 ? ReadingAids::ResumeOffer : QString());
    // Play reads on from the offered sentence, or from the top.
    const qsizetype before = rig.heard.size();
    rig.reading->btnPlayClick();
    QVERIFY(rig.WaitForWords(before));
    QCOMPARE(rig.heard[before], std::max(offered, 0));
    QCOMPARE(rig.aids->Offered(), -1);
}

void tst_ReadingAids::readToTheEndOffersNothing() {
    Rig rig(TTTS::Output::SilentFast, Story);
    QVERIFY(LeaveInTheMiddle(rig));
    // Read again from there to its end: nothing is left to go on with.
    rig.aids->PlayFromSentence(3);
    QVERIFY(QTest::qWaitFor([&] { return rig.selections.endsWith(QStringLiteral("sentence.")); },
                            SpeechTimeout));
    QVERIFY(QTest::qWaitFor([&] { return !rig.aids->Reading(); }, SpeechTimeout));
    OpenAgain(rig, StoryFile, Story);
    QCOMPARE(rig.aids->Offered(), -1);
}

void tst_ReadingAids::escapeStartsOver() {
    Rig rig(TTTS::Output::Silent, Story);
    QVERIFY(LeaveInTheMiddle(rig));
    OpenAgain(rig, StoryFile, Story);
    QCOMPARE(rig.aids->Offered(), 31);
    rig.memo->setFocus();
    QTest::keyClick(rig.memo, Qt::Key_Escape);
    QCOMPARE(rig.aids->Offered(), -1);
    QCOMPARE(rig.status, QString());
    QCOMPARE(rig.memo->toPlainText(), Story);
    // Forgotten for good: opened again, nothing is offered.
    OpenAgain(rig, StoryFile, Story);
    QCOMPARE(rig.aids->Offered(), -1);
}

void tst_ReadingAids::placesKeepTheMostRecent() {
    QTemporaryDir dir;
    ReadingPlaces places(dir.filePath(QStringLiteral("state/Parlavo2000/places")));
    const QString text = QStringLiteral("Some text that is long enough.");
    for (int i = 0; i <= ReadingPlaces::Capacity; ++i)
        places.Remember(QStringLiteral("/doc/%1").arg(i), text + QString::number(i), 5);
    // The oldest went; the others, and the file's folders, are there.
    QCOMPARE(places.Recall(QStringLiteral("/doc/0"), text + QStringLiteral("changed")),
             std::nullopt);
    QCOMPARE(places.Recall(QStringLiteral("/doc/1"), text + QStringLiteral("1")), 5);
    QCOMPARE(places.Recall(QStringLiteral("/doc/200"), text + QStringLiteral("200")), 5);
    // Remembering again moves a document to the front and replaces its place.
    places.Remember(QStringLiteral("/doc/1"), text + QStringLiteral("1"), 7);
    places.Remember(QStringLiteral("/doc/new"), text, 9);
    QCOMPARE(places.Recall(QStringLiteral("/doc/1"), text + QStringLiteral("1")), 7);
    QCOMPARE(places.Recall(QStringLiteral("/doc/2"), text + QStringLiteral("2")), std::nullopt);
    // A damaged line is skipped; the rest is still read.
    QFile file(dir.filePath(QStringLiteral("state/Parlavo2000/places")));
    QVERIFY(file.open(QIODevice::Append));
    file.write("garbage\tline\n\t\t\n");
    file.close();
    QCOMPARE(places.Recall(QStringLiteral("/doc/new"), text), 9);
    // The default file follows XDG_STATE_HOME.
    qputenv("XDG_STATE_HOME", "/state/home");
    QCOMPARE(ReadingPlaces::DefaultFile(),
             QStringLiteral("/state/home/Parlavo2000/reading-places"));
}

namespace {

QString Lines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Line %1 goes by.").arg(i + 1);
    return lines.join(QLatin1Char('\n'));
}

bool InMiddleThird(const Rig& rig, int y) {
    const int height = rig.memo->viewport()->height();
    return y >= height / 3 && y <= height * 2 / 3;
}

} // namespace

void tst_ReadingAids::viewFollowsTheVoice() {
    Rig rig(TTTS::Output::SilentFast, Lines(80));
    QScrollBar* bar = rig.memo->verticalScrollBar();
    rig.aids->PlayFromSentence(10);
    QVERIFY(QTest::qWaitFor([&] { return !rig.aids->Reading(); }, SpeechTimeout));
    QVERIFY(rig.heard.size() > 100);
    // Every word heard stood in the middle third of the view, until the
    // view could go no further down.
    int checked = 0;
    for (qsizetype i = 0; i < rig.lines.size(); ++i) {
        if (rig.heard[i] >= rig.memo->document()->findBlockByNumber(70).position())
            break;
        QVERIFY2(InMiddleThird(rig, rig.lines[i]),
                 qPrintable(QStringLiteral("word %1 at y %2").arg(i).arg(rig.lines[i])));
        ++checked;
    }
    QVERIFY(checked > 100);
    QCOMPARE(bar->value(), bar->maximum());
}

void tst_ReadingAids::scrollingAwayStopsFollowingUntilTheScanner() {
    Rig rig(TTTS::Output::Silent, Lines(80));
    QScrollBar* bar = rig.memo->verticalScrollBar();
    rig.aids->PlayFromSentence(30);
    QVERIFY(rig.WaitForWords(0, 2));
    QVERIFY(bar->value() > 0);
    // The reader drags the view to the top: it stays there while the words
    // go on, out of sight.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QVERIFY(!rig.aids->Following());
    qsizetype seen = rig.heard.size();
    QVERIFY(rig.WaitForWords(seen, 3));
    QCOMPARE(bar->value(), 0);
    QVERIFY(rig.lines.last() > rig.memo->viewport()->height());
    // A click on the scanner brings the voice back into the middle.
    QTest::mouseClick(rig.scanner, Qt::LeftButton);
    QVERIFY(rig.aids->Following());
    seen = rig.heard.size();
    QVERIFY(rig.WaitForWords(seen));
    QVERIFY(InMiddleThird(rig, rig.lines.last()));
    // So does a skip, after scrolling away again.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QVERIFY(!rig.aids->Following());
    rig.aids->SkipSentences(1);
    QVERIFY(rig.aids->Following());
}

QTEST_MAIN(tst_ReadingAids)
#include "tst_ReadingAids.moc"
