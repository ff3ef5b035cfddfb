// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's reading controls reach the reading controller: the
// round buttons, the "..." button, the pop-up and tray menu entries, a mouse
// press in the editor, opening a menu title and the speech component's
// notifications. The engine speaks into its silent output.
#include "app/MainControls.h"
#include "app/TfrmMain.h"
#include "platform/base/AppFiles.h"
#include "platform/richtext/RtfReader.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/TElasticForm.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/TKITTScanner.h"
#include "platform/widgets/ToxMenu.h"
#include "reading/ReadingController.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>

#include <memory>

class tst_ReadingWiring : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;
    TfrmMain* m_frm = nullptr;
    QList<int> m_words;
    int m_stops = 0;

    MainControls& c() { return m_frm->Controls(); }
    TTTS& tts() { return *m_frm->TTS1; }

    // Waits for the next word heard after `seen` words.
    bool NextWord(qsizetype seen) {
        return QTest::qWaitFor([&] { return m_words.size() > seen; }, 60000);
    }

private slots:
    void init() {
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
        m_frm = &m_fixture->frm();
        tts().SetOutput(TTTS::Output::Silent);
        m_words.clear();
        m_stops = 0;
        connect(&tts(), &TTTS::OnWordPositionEvent, this,
                [this](qint64, int offset) { m_words << offset; });
        connect(&tts(), &TTTS::OnAudioStopEvent, this, [this](qint64) { ++m_stops; });
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frm));
        c().Memo1->setPlainText(QStringLiteral(
            "One two three four five six seven eight nine ten eleven twelve thirteen fourteen "
            "fifteen sixteen seventeen eighteen nineteen twenty twenty-one twenty-two."));
    }

    void cleanup() {
        if (tts().Active())
            tts().AudioReset();
        m_frm = nullptr;
        m_fixture.reset();
    }

    // Play reads and highlights; the menu titles are disabled while it
    // sounds; Pause holds it; the pop-up's Rewind stops it.
    void roundButtonsAndPopupEntries() {
        QTest::mouseClick(c().btnPlay, Qt::LeftButton);
        QVERIFY(NextWord(0));
        QCOMPARE(m_words.first(), 0);
        QCOMPARE(c().Memo1->textCursor().selectedText(), QStringLiteral("One"));
        QVERIFY(!c().mnuFile->menuAction()->isEnabled());
        QVERIFY(!c().mnuHelp->menuAction()->isEnabled());
        QVERIFY(c().KITTScanner1->Scanning());

        QTest::mouseClick(c().btnPause, Qt::LeftButton);
        QVERIFY(tts().AudioPaused());
        c().popPause->trigger();
        QVERIFY(!tts().AudioPaused());

        c().popRewind->trigger();
        QVERIFY(!c().KITTScanner1->Scanning());
        QCOMPARE(c().Memo1->textCursor().position(), 0);
        QVERIFY(QTest::qWaitFor([&] { return c().mnuFile->menuAction()->isEnabled(); }));

        const qsizetype seen = m_words.size();
        c().popPlay->trigger();
        QVERIFY(NextWord(seen));
        QCOMPARE(m_words.at(seen), 0);
        c().popTrayPause->trigger();
        QVERIFY(tts().AudioPaused());
        c().popTrayPlay->trigger();
        QVERIFY(!tts().AudioPaused());
        c().popTrayRewind->trigger();
        QCOMPARE(c().Memo1->textCursor().position(), 0);
    }

    void selectionAndClipboardEntries() {
        QTextCursor cursor = c().Memo1->textCursor();
        cursor.setPosition(4);
        cursor.setPosition(13, QTextCursor::KeepAnchor); // "two three"
        c().Memo1->setTextCursor(cursor);
        c().popPlaySelection->trigger();
        QVERIFY(m_frm->Reading().SuppressHighlight());
        QVERIFY(QTest::qWaitFor([&] { return m_stops > 0; }, 60000));
        QCOMPARE(m_words, QList<int>({0, 4}));

        QGuiApplication::clipboard()->setText(QStringLiteral("From the tray"));
        c().popTrayPastePlay->trigger();
        QCOMPARE(c().Memo1->toPlainText(), QStringLiteral("From the tray"));
        QGuiApplication::clipboard()->setText(QStringLiteral("From the menu"));
        c().popPastePlay->trigger();
        QCOMPARE(c().Memo1->toPlainText(), QStringLiteral("From the menu"));
        QVERIFY(!m_frm->Reading().SuppressHighlight());
    }

    // A press in the editor stops the reading; opening a menu title leaves
    // the engine inactive.
    void editorPressAndMenuTitles() {
        QTest::mouseClick(c().btnPlay, Qt::LeftButton);
        QVERIFY(NextWord(0));
        QTest::mousePress(c().Memo1->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseRelease(c().Memo1->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(QTest::qWaitFor([&] { return m_stops > 0; }, 60000));
        QVERIFY(tts().Active());

        for (QMenu* title : {c().mnuFile, c().mnuEdit, c().mnuHelp}) {
            tts().EnsureActive();
            emit title->aboutToShow();
            QVERIFY(!tts().Active());
        }
    }

    // A document declaring a language no voice speaks: the status bar says
    // so once in the reading (a skip goes on with it), beside the
    // document's name, which is never drawn under the message; the French
    // paragraph is named at the bar's end while it is heard.
    void languagesInTheStatusBar() {
        tts().SetActive(false);
        tts().SetVoices(TTTS::Voices::Compact);
        c().StatusBar1Text->setText(QStringLiteral("story.rtf"));
        QVERIFY(RtfReader::Read(QByteArrayView(R"({\rtf1\deflang1033 Good morning to you.\par
{\lang1047 Bun di.}\par
{\lang1036 Il faisait beau ce matin, alors nous avons march\'e9 le long de la rivi\'e8re.}\par
The end.})"),
                                *c().Memo1->document()));
        const QString text = c().Memo1->toPlainText();
        const int french = int(text.indexOf(u"Il faisait"));
        const int last = int(text.indexOf(u"The end"));
        QStringList messages;
        connect(c().StatusBar1, &QStatusBar::messageChanged, this,
                [&](const QString& message) { messages << message; });
        QStringList named; // "position:language shown" at each word selected
        QList<int> selected;
        bool nameUnder = false;
        connect(&tts(), &TTTS::OnWordPositionEvent, this, [&] {
            const int at = c().Memo1->textCursor().selectionStart();
            selected << at;
            named << QString::number(at) + u':' + c().StatusBar1Language->text();
            nameUnder = nameUnder || (!c().StatusBar1->currentMessage().isEmpty() &&
                                      c().StatusBar1Text->isVisible());
        });
        QTest::mouseClick(c().btnPlay, Qt::LeftButton);
        QVERIFY(NextWord(0));
        // A skip within the reading says nothing again.
        QAction* next = m_frm->findChild<QAction*>(QStringLiteral("popNextSentence"));
        QVERIFY(next);
        next->trigger();
        QVERIFY(QTest::qWaitFor([&] { return selected.contains(last); }, 60000));
        const QString line = ReadingController::NoVoiceLine(QStringLiteral("rm"));
        QVERIFY2(line.contains(u"Romansh"), qPrintable(line));
        QCOMPARE(messages.count(line), 1);
        QCOMPARE(c().StatusBar1->currentMessage(), line);
        // The window scaled anew keeps the name hidden under the message.
        m_frm->ElasticForm1()->Rescale();
        QVERIFY(!nameUnder);
        QVERIFY(!c().StatusBar1Text->isVisible());
        QVERIFY(c().StatusBar1Language->isVisible());
        for (const QString& word : std::as_const(named)) {
            const int offset = word.section(u':', 0, 0).toInt();
            const QString expected =
                offset >= french && offset < last ? QStringLiteral("Reading French") : QString();
            QCOMPARE(word.section(u':', 1), expected);
        }
        QVERIFY(named.contains(QString::number(french) + QStringLiteral(":Reading French")));
        // The message taken back, the name is there again.
        c().StatusBar1->clearMessage();
        QVERIFY(c().StatusBar1Text->isVisible());
    }

    // The "..." button opens the editor's pop-up menu at its top-left corner.
    void popUpButtonOpensTheEditorMenu() {
        QTest::mouseClick(c().btnPopUp, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return c().popMemo->isVisible(); }));
        QCOMPARE(c().popMemo->pos(), c().btnPopUp->mapToGlobal(QPoint(0, 0)));
        c().popMemo->close();
    }
};

QTEST_MAIN(tst_ReadingWiring)
#include "tst_ReadingWiring.moc"
