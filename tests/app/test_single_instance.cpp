// SPDX-License-Identifier: GPL-3.0-or-later
// One instance per user: later launches of the real program hand over to the
// first and end; a socket left by a crash does not block a start; two
// launches at once leave one instance; a first instance that does not answer
// does not hold a launch. Each test has its own runtime folder.
#include "app/HandOff.h"
#include "app/TfrmMain.h"
#include "platform/shell/TMainInstance.h"
#include "platform/speech/TTTS.h"
#include "support/MainWindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

namespace {

const QString kTitle = QStringLiteral("Parlavo 2000");

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;
    TestSupport::TempAppFolder m_appFolder;
    QList<QProcess*> m_processes;

    // The real program, run as a user would, in this test's runtime folder.
    QProcess* Launch(const QStringList& arguments) {
        auto* p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PARLAVO_APP_FOLDER"), m_appFolder.path());
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(PV_APP_DIR "/Parlavo2000"), arguments);
        m_processes << p;
        return p;
    }
    static bool Ended(QProcess* p, int ms = 60000) {
        return QTest::qWaitFor([p] { return p->state() == QProcess::NotRunning; }, ms);
    }

private slots:
    void init() {
        m_runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
    }
    void cleanup() {
        for (QProcess* p : m_processes) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
        m_processes.clear();
        m_runtime.reset();
    }

    // A second launch hands over to the running window, even from the tray,
    // and ends with status 0 once the window has read what it was given.
    void secondLaunchHandsOver_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("reads");
        QTest::newRow("-clip") << QStringList{"-clip"} << "Read me aloud" << true;
        QTest::newRow("a file with spaces")
            << QStringList{"{app}MyReadings/two", "words.txt"} << "From a file" << true;
        QTest::newRow("nothing") << QStringList{} << "As it was" << false;
    }
    void secondLaunchHandsOver() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, editor);
        QFETCH(bool, reads);
        TestSupport::MainWindowFixture fixture;
        TfrmMain& frm = fixture.frm();
        frm.TTS1->SetOutput(TTTS::Output::SilentFast);
        QVERIFY(TestSupport::WriteAll(
            fixture.folder().file(QStringLiteral("MyReadings/two words.txt")), "From a file"));
        for (QString& a : arguments)
            a.replace(QStringLiteral("{app}"), fixture.folder().folder());
        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        HandOff::Serve(first, frm);
        QGuiApplication::clipboard()->setText(QStringLiteral("Read me aloud"));
        frm.Controls().Memo1->setPlainText(QStringLiteral("As it was"));
        // The window's start-up has been and gone; only the hand-off acts.
        frm.ActivatedOnce = true;
        bool spoke = false;
        connect(frm.TTS1, &TTTS::OnAudioStartEvent, this, [&spoke] { spoke = true; });
        frm.show();
        frm.hide();

        QProcess* second = Launch(arguments);
        QVERIFY(Ended(second));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(frm.isVisible());
        QCOMPARE(frm.Controls().Memo1->toPlainText(), editor);
        if (reads)
            QVERIFY(QTest::qWaitFor([&] { return spoke; }, 60000));
    }

    // A crashed instance leaves its socket behind: the next start takes
    // the place over, and a later one finds it.
    void staleSocketIsTakenOver() {
        const QByteArray path = TMainInstance::SocketPath(kTitle).toLocal8Bit();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd); // bound, never listening: as a killed process leaves it
        QVERIFY(QFile::exists(QString::fromLocal8Bit(path)));

        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        TMainInstance later(kTitle);
        QCOMPARE(later.Claim(), TMainInstance::Role::Second);
    }

    // Two launches at the same moment: one ends at once with status 0, the
    // other runs on and answers the next launch.
    void twoLaunchesAtOnce() {
        QProcess* a = Launch({});
        QProcess* b = Launch({});
        QVERIFY(QTest::qWaitFor(
            [&] {
                return a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning;
            },
            60000));
        QProcess* ended = a->state() == QProcess::NotRunning ? a : b;
        QProcess* running = ended == a ? b : a;
        QCOMPARE(ended->exitCode(), 0);
        QCOMPARE(running->state(), QProcess::Running);

        TMainInstance third(kTitle);
        QCOMPARE(third.Claim(), TMainInstance::Role::Second);
        QCOMPARE(third.HandOff(QString(), 30000), TMainInstance::HandOffResult::Done);
        QCOMPARE(running->state(), QProcess::Running);
    }

    // A first instance that takes the connection but never answers: the
    // launch gives up after a few seconds with a message and a failure
    // status.
    void silentFirstInstanceDoesNotHoldTheLaunch() {
        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First); // no handler: never answers
        QProcess* second = Launch({QStringLiteral("-clip")});
        QVERIFY(second->waitForFinished(60000));
        QVERIFY(second->exitCode() != 0);
        QVERIFY2(second->readAllStandardError().contains("did not answer"), "a clear message");
    }

    // A long text reaches the first instance whole (no length limit).
    void longTextArrivesWhole() {
        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        QString received;
        first.SetHandler([&](const QString& text) { received = text; });
        const QString path = QStringLiteral("/tmp/") + QString(3000, QLatin1Char('x'));
        QProcess* second = Launch({path, QStringLiteral("and more")});
        QVERIFY(Ended(second));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(received, path + QStringLiteral(" and more"));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
