// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainControls.h"
#include "documents/DocumentArea.h"
#include "help/ChallengePage.h"
#include "help/HelpArea.h"
#include "help/HelpTabs.h"
#include "options/OptionsArea.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TExtPageControlTag.h"
#include "platform/widgets/THyperLink.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QDesktopServices>
#include <QFrame>
#include <QTextEdit>
#include <QtTest>
#include <memory>

// Stands where the desktop's browser and mail program would: records the
// addresses the program hands over.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    // Cleared in init, so each test sees only the addresses it caused itself.
    QList<QUrl> opened;
public slots:
    // Invoked through the "open" slot name registered with QDesktopServices.
    void open(const QUrl& url) { opened << url; }
};

// Each test runs against a freshly built main window. Speech is silent, and the file, web and mail
// schemes are redirected into m_catcher.
class TestHelpArea : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;
    // One catcher serves the whole run; it is registered once in initTestCase.
    AddressCatcher m_catcher;
    // Character offsets reported by the speech component's word events. A first value of 0 shows
    // that reading began at the start of the text.
    QList<int> m_words;

    // The fixture is rebuilt in init and destroyed in cleanup, so these accessors are valid only
    // inside a test.
    TfrmMain& frm() { return m_fixture->frm(); }
    MainControls& c() { return frm().Controls(); }
    const HelpControls& h() { return frm().HelpPages(); }

    // Looks the link up by object name and returns null when no such link exists, which
    // addressesOpenAndLeaveThePanelOpen relies on to fall back to an action.
    THyperLink* Link(const QString& name) { return frm().findChild<THyperLink*>(name); }

private slots:
    // Registered for the whole run so that no link or menu entry ever reaches a real browser or
    // mail program.
    void initTestCase() {
        for (const char* scheme : {"file", "http", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "open");
    }
    void cleanupTestCase() {
        for (const char* scheme : {"file", "http", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    // The current file is set to a known path so that tests can check a loaded sample does not
    // take its place.
    void init() {
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
        m_catcher.opened.clear();
        m_words.clear();
        // SilentFast lets speech, and its word events, run without sound output.
        frm().TTS1->SetOutput(TTTS::Output::SilentFast);
        connect(frm().TTS1, &TTTS::OnWordPositionEvent, this,
                [this](qint64, int offset) { m_words << offset; });
        frm().Documents().SetCurrentFile(QStringLiteral("/home/someone/letter.pvs"));
    }
    void cleanup() {
        // Audio is reset only while the speech component is active, and before the window it
        // belongs to is destroyed.
        if (frm().TTS1->Active())
            frm().TTS1->AudioReset();
        m_fixture.reset();
    }

    // Each link's object name paired with the sample file it should load.
    void samplesLoadAndSpeak_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("file");
        QTest::newRow("quiz") << "hypQuiz" << HelpArea::QuizFile;
        QTest::newRow("speech") << "hypOrlanth" << HelpArea::OrlanthFile;
        QTest::newRow("proofreading") << "hypProof" << HelpArea::ProofFile;
        QTest::newRow("e-mail") << "hypEmail" << HelpArea::EmailFile;
        QTest::newRow("children") << "hypChildLearn" << HelpArea::ChildFile;
        QTest::newRow("web page") << "hypHearNegotiate" << HelpArea::WebPageFile;
    }
    // The panel closes, the sample replaces the editor's text and is read
    // from its start; the current file stays what it was.
    void samplesLoadAndSpeak() {
        QFETCH(QString, link);
        QFETCH(QString, file);
        // The options panel is opened first so that the test can check the link closes it.
        frm().Options().btnHelpClick();
        c().Memo1->setPlainText(QStringLiteral("the user's own text"));
        Link(link)->Click();
        QVERIFY(c().options.panOptions->isHidden());
        // The expected text is loaded with the same loader from the program folder, so the
        // comparison is of plain text and ignores formatting.
        QTextDocument expected;
        DocumentFile::Load(frm().AppFile(file), expected);
        // Guards against an empty sample making the text comparison pass trivially.
        QVERIFY(!expected.toPlainText().trimmed().isEmpty());
        QCOMPARE(c().Memo1->toPlainText(), expected.toPlainText());
        // Waits up to 20 seconds for the first word to be reported.
        QVERIFY(QTest::qWaitFor([this] { return !m_words.isEmpty(); }, 20000));
        QCOMPARE(m_words.constFirst(), 0);
        QCOMPARE(frm().Documents().CurrentFileName(), QStringLiteral("/home/someone/letter.pvs"));
        QCOMPARE(frm().Documents().StatusText(), QStringLiteral("/home/someone/letter.pvs"));
        QVERIFY(Dialogs::Shown().isEmpty());
    }

    void missingSampleIsToldAloud() {
        QVERIFY(QFile::remove(frm().AppFile(HelpArea::QuizFile)));
        h().hypQuiz->Click();
        // The missing file is reported by placing MissingFileText in the editor and reading it,
        // not through a dialog.
        QCOMPARE(c().Memo1->toPlainText(), DocumentArea::MissingFileText);
        QVERIFY(QTest::qWaitFor([this] { return !m_words.isEmpty(); }, 20000));
        QVERIFY(Dialogs::Shown().isEmpty());
    }

    // An empty address stands for the local help file, which is checked by its shape because its
    // full path depends on where the program runs from.
    void addressesOpenAndLeaveThePanelOpen_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        const QString site = QStringLiteral("http://www.parlavo-reader.example");
        QTest::newRow("help file") << "hypHelpHTML" << QString();
        QTest::newRow("web site") << "hypParlavoWebsite" << site;
        QTest::newRow("menu web site") << "mnuHelpHome" << site;
        QTest::newRow("menu mail")
            << "mnuMail" << QStringLiteral("mailto:support@parlavo-reader.example");
        QTest::newRow("sample web page")
            << "hypViewNegotiate"
            << QStringLiteral("http://www.parlavo-reader.example/negotiate/lesson1.htm");
    }
    void addressesOpenAndLeaveThePanelOpen() {
        QFETCH(QString, control);
        QFETCH(QString, address);
        frm().Options().btnHelpClick();
        c().Memo1->setPlainText(QStringLiteral("unchanged"));
        // Each control name must be either a link or a QAction; otherwise the action lookup
        // returns null.
        if (auto* link = Link(control))
            link->Click();
        else
            frm().findChild<QAction*>(control)->trigger();
        QCOMPARE(m_catcher.opened.size(), 1);
        const QUrl opened = m_catcher.opened.constFirst();
        if (address.isEmpty()) { // the help file, wherever the program is
            QVERIFY(opened.isLocalFile());
            QVERIFY(QFileInfo::exists(opened.toLocalFile()));
            QVERIFY(opened.toLocalFile().endsWith(QStringLiteral("/Help/pvhelp.htm")));
        } else {
            QCOMPARE(opened.toString(), address);
        }
        // Opening an address leaves both the panel and the editor text as they were.
        QVERIFY(!c().options.panOptions->isHidden());
        QCOMPARE(c().Memo1->toPlainText(), QStringLiteral("unchanged"));
    }

    void contentsOpensTheHelpPage() {
        // Starting on the Samples tab makes the switch to tabSheet3 observable.
        c().options.tabOptions->setCurrentWidget(c().options.tabSamples);
        c().mnuHelpContents->trigger();
        QVERIFY(!c().options.panOptions->isHidden());
        QCOMPARE(c().options.tabOptions->currentWidget(), c().options.tabSheet3);
    }

    // Each time the options panel opens, the challenge box shows its file
    // afresh, or says that it is missing.
    void challengeBoxFilledFromItsFile() {
        frm().Options().btnHelpClick();
        const QString shipped =
            QString::fromUtf8(TestSupport::ReadAll(frm().AppFile(ChallengePage::ChallengeFile)));
        QVERIFY(!shipped.isEmpty());
        // The shipped file may use CRLF line ends; these become LF and both sides are trimmed
        // before comparing.
        QCOMPARE(h().memChallenge->toPlainText().trimmed(),
                 QString(shipped).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
        // After the file is deleted, the panel is closed with OK and opened again, so the box must
        // be refilled on opening rather than keep its earlier text.
        QVERIFY(QFile::remove(frm().AppFile(ChallengePage::ChallengeFile)));
        frm().Options().btnOptionOKClick();
        frm().Options().btnHelpClick();
        QCOMPARE(h().memChallenge->toPlainText(), DocumentArea::MissingFileText);
    }
};

// Generates main(), which builds the application object and runs each private slot as a test.
QTEST_MAIN(TestHelpArea)
#include "test_help_area.moc"
