// SPDX-License-Identifier: GPL-3.0-or-later
// Reading for a launch: the first activation's launch-mode service, the
// hand-off handler of a second launch, and reading from the tray menu while
// the window stays hidden. The engine speaks into its silent output.
#include "app/CommandLine.h"
#include "app/TfrmMain.h"
#include "documents/DocumentArea.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ErrorReport.h"
#include "platform/shell/ToxForm.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/ToxMenu.h"
#include "reading/ReadingController.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

#include <memory>

class TestHandOff : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;
    TfrmMain* m_frm = nullptr;
    QList<int> m_words;

    TTTS& tts() { return *m_frm->TTS1; }
    QTextEdit& memo() { return *m_frm->Controls().Memo1; }
    QString docs(const QString& name) const { return m_fixture->folder().file(name); }

    bool Heard() {
        return QTest::qWaitFor([&] { return !m_words.isEmpty(); }, 60000);
    }
    QStringList Messages() const {
        QStringList shown;
        for (const Dialogs::Message& m : Dialogs::Shown())
            shown << m.text;
        return shown;
    }

private slots:
    void init() {
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
        m_frm = &m_fixture->frm();
        tts().SetOutput(TTTS::Output::Silent);
        m_words.clear();
        connect(&tts(), &TTTS::OnWordPositionEvent, this,
                [this](qint64, int offset) { m_words << offset; });
        QVERIFY(TestSupport::WriteAll(docs(QStringLiteral("MyReadings/letter.txt")),
                                      "Dear reader, hello."));
    }
    void cleanup() {
        if (tts().Active())
            tts().AudioReset();
        m_frm = nullptr;
        m_fixture.reset();
    }

    // A second launch hands over a file, the clipboard, or nothing; the
    // window comes back from the tray and reads, and the launch mode ends
    // empty.
    void handOff_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("reads");
        QTest::newRow("a file") << "{docs}MyReadings/letter.txt "
                                << "Dear reader, hello." << true;
        QTest::newRow("-clip") << "-clip "
                               << "Copied elsewhere" << true;
        QTest::newRow("nothing") << ""
                                 << "Left as it was" << false;
    }
    void handOff() {
        QFETCH(QString, text);
        QFETCH(QString, editor);
        QFETCH(bool, reads);
        text.replace(QStringLiteral("{docs}"), m_fixture->folder().folder());
        QGuiApplication::clipboard()->setText(QStringLiteral("Copied elsewhere"));
        memo().setPlainText(QStringLiteral("Left as it was"));
        m_frm->show();
        m_frm->hide();
        m_frm->Reading().SetSuppressHighlight(true);
        m_frm->LaunchMode().Set(QStringLiteral("File"));

        m_frm->Launch().WMHandOff(text);

        QVERIFY(m_frm->isVisible());
        QCOMPARE(memo().toPlainText(), editor);
        QCOMPARE(Messages(), QStringList{});
        if (!reads)
            return;
        QVERIFY(!m_frm->LaunchMode().Pending());
        QVERIFY(!m_frm->Reading().SuppressHighlight());
        QVERIFY(Heard());
        QCOMPARE(m_words.first(), 0);
    }

    // A hand-off that cannot be read is reported; the window stays in the
    // tray and nothing is spoken.
    void handOffFailures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("restored");
        QTest::newRow("missing file")
            << "{docs}gone.txt" << QString() << "Cannot open file {docs}gone.txt." << false;
        QTest::newRow("-clip without the clearing page")
            << "-clip"
            << "Help/pvClear.rtf"
            << "Cannot open file {docs}help/pvClear.rtf." << true;
    }
    void handOffFailures() {
        QFETCH(QString, text);
        QFETCH(QString, remove);
        QFETCH(QString, message);
        QFETCH(bool, restored);
        const QString folder = m_fixture->folder().folder();
        text.replace(QStringLiteral("{docs}"), folder);
        message.replace(QStringLiteral("{docs}"), folder);
        if (!remove.isEmpty())
            QVERIFY(QFile::remove(docs(remove)));

        QGuiApplication::clipboard()->setText(QStringLiteral("Copied elsewhere"));
        m_frm->show();
        m_frm->hide();

        ErrorReport::Guard([&] { m_frm->Launch().WMHandOff(text); });
        QCOMPARE(Messages(), (QStringList{message}));
        QCOMPARE(m_frm->isVisible(), restored);
        // Restored or not, nothing was pasted or given to the engine.
        QCOMPARE(tts().Active(), restored);
        QVERIFY(memo().toPlainText().isEmpty());
    }

    // The first activation reads the launch file, or the clipboard.
    void serveLaunchMode_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("editor");
        QTest::newRow("File") << "File"
                              << "Loaded at creation";
        QTest::newRow("clip") << "clip"
                              << "On the clipboard";
        QTest::newRow("nothing") << ""
                                 << "Loaded at creation";
    }
    void serveLaunchMode() {
        QFETCH(QString, mode);
        QFETCH(QString, editor);
        QGuiApplication::clipboard()->setText(QStringLiteral("On the clipboard"));
        memo().setPlainText(QStringLiteral("Loaded at creation"));
        m_frm->LaunchMode().Set(mode);
        m_frm->show();

        m_frm->Launch().ServeLaunchMode();

        QCOMPARE(memo().toPlainText(), editor);
        QVERIFY(!m_frm->LaunchMode().Pending());
        if (mode.isEmpty()) {
            QVERIFY(!tts().Active());
            return;
        }
        QVERIFY(Heard());
        QCOMPARE(m_words.first(), 0);
    }

    // Clipboard text over the whole editor is a new document: the open
    // file's name goes (the status bar says "Untitled" and Save asks for a
    // name instead of overwriting the file). A clipboard without text gets
    // the spoken apology and the document keeps its text and its name. The
    // same for Paste & Play, "-clip" at the start and "-clip" handed over.
    void clipboardOverTheDocument_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("clipboard");
        for (const char* how : {"Paste & Play", "-clip at start", "-clip handed over"}) {
            for (const char* clipboard : {"text", "nothing", "a picture", "an empty string"})
                QTest::addRow("%s, %s", how, clipboard) << how << clipboard;
        }
    }
    void clipboardOverTheDocument() {
        QFETCH(QString, how);
        QFETCH(QString, clipboard);
        const QString letter = docs(QStringLiteral("MyReadings/letter.txt"));
        const QString document = QStringLiteral("Dear reader, hello.");
        const QString copied = QStringLiteral("Copied elsewhere, to be read.");
        QClipboard* clip = QGuiApplication::clipboard();
        if (clipboard == QLatin1String("text")) {
            clip->setText(copied);
        } else if (clipboard == QLatin1String("nothing")) {
            clip->clear();
        } else if (clipboard == QLatin1String("an empty string")) {
            clip->setText(QString());
        } else {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::red);
            clip->setImage(picture);
        }
        m_frm->show();
        m_frm->Documents().SetCurrentFile(letter);
        m_frm->Documents().LoadFile(letter);
        QCOMPARE(memo().toPlainText(), document);

        if (how == QLatin1String("Paste & Play")) {
            m_frm->Controls().popTrayPastePlay->trigger();
        } else if (how == QLatin1String("-clip at start")) {
            m_frm->LaunchMode().Set(QStringLiteral("clip"));
            m_frm->Launch().ServeLaunchMode();
        } else {
            m_frm->Launch().WMHandOff(QStringLiteral("-clip "));
        }
        QCOMPARE(Messages(), QStringList{});
        QVERIFY(!m_frm->LaunchMode().Pending());

        const bool hasText = clipboard == QLatin1String("text");
        const QLabel& status = *m_frm->Controls().StatusBar1Text;
        if (hasText) {
            QCOMPARE(memo().toPlainText(), copied);
            QCOMPARE(m_frm->Documents().CurrentFileName(), QString());
            QCOMPARE(status.text(), QStringLiteral("Untitled"));
            QVERIFY(!m_frm->Reading().SuppressHighlight());
            m_frm->Controls().mnuFileSave->trigger();
            QCOMPARE(Dialogs::FileRequests().size(), 1);
            QCOMPARE(Dialogs::FileRequests().constFirst().kind, QStringLiteral("save"));
        } else {
            QCOMPARE(memo().toPlainText(), document);
            QCOMPARE(m_frm->Documents().CurrentFileName(), letter);
            QVERIFY(m_frm->Reading().SuppressHighlight());
            // The apology is heard: words far past the document's length.
            QVERIFY(QTest::qWaitFor(
                [&] { return !m_words.isEmpty() && m_words.last() > document.size(); }, 60000));
        }
        QCOMPARE(TestSupport::ReadAll(letter), document.toLatin1());
    }

    // With the window in the tray, Paste & Play reads the clipboard and Pause
    // pauses and resumes; the window stays hidden throughout.
    void readingFromTheTrayMenu() {
        MainControls& c = m_frm->Controls();
        m_frm->show();
        c.oxForm1->CaptionBar()->CustomButton(QStringLiteral("Tray"))->click();
        QVERIFY(m_frm->isHidden());
        QGuiApplication::clipboard()->setText(
            QStringLiteral("Read from the tray while the window stays hidden, word after word."));

        c.popTrayPastePlay->trigger();
        QCOMPARE(memo().toPlainText(), QGuiApplication::clipboard()->text());
        QVERIFY(Heard());
        c.popTrayPause->trigger();
        QVERIFY(tts().AudioPaused());
        c.popTrayPause->trigger();
        QVERIFY(!tts().AudioPaused());
        QVERIFY(m_frm->isHidden());

        // The right button opens our own menu, and the window stays hidden.
        c.oxForm1->OpenTrayMenu(QPoint(20, 20));
        QVERIFY(c.popTray->isVisible());
        QVERIFY(m_frm->isHidden());
        c.popTray->close();

        c.popTrayActivate->trigger();
        QVERIFY(m_frm->isVisible());
        QVERIFY(tts().Active());
    }
};

QTEST_MAIN(TestHandOff)
#include "test_hand_off.moc"
