// SPDX-License-Identifier: GPL-3.0-or-later
// One instance per user: later launches of the real program hand over to the
// first and end; a socket left by a crash does not block a start; two
// launches at once leave one instance; a first instance that does not answer
// does not hold a launch; what the program must answer on its own (the
// terminal options, a settings file it cannot read) does not reach the
// running instance or stop the program. Each test has its own runtime
// folder.
#include "app/HandOff.h"
#include "app/TfrmMain.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/TMainInstance.h"
#include "platform/speech/TTTS.h"
#include "support/BuildPaths.h"
#include "support/MainWindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = QStringLiteral("Parlavo 2000");

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;
    TestSupport::TempAppFolder m_appFolder;
    QList<QProcess*> m_processes;

    // The real program, run as a user would, in this test's runtime folder.
    QProcess* Launch(const QStringList& arguments, const QString& workingFolder = QString(),
                     const QProcessEnvironment& extra = {}) {
        auto* p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PARLAVO_APP_FOLDER"), m_appFolder.path());
        env.insert(extra);
        p->setProcessEnvironment(env);
        if (!workingFolder.isEmpty())
            p->setWorkingDirectory(workingFolder);
        p->start(BuildPaths::App(u"Parlavo2000"), arguments);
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
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("reads");
        QTest::newRow("-clip") << QStringList{u"-clip"_s} << QString() << u"Read me aloud"_s
                               << true;
        QTest::newRow("a file with spaces") << QStringList{u"{app}MyReadings/two"_s, u"words.txt"_s}
                                            << QString() << u"From a file"_s << true;
        // Named from the launch's own folder, not the running program's.
        QTest::newRow("a relative name with spaces")
            << QStringList{u"two"_s, u"words.txt"_s} << u"{app}MyReadings"_s << u"From a file"_s
            << true;
        QTest::newRow("a relative name with a folder")
            << QStringList{u"./MyReadings/two"_s, u"words.txt"_s} << u"{app}"_s << u"From a file"_s
            << true;
        QTest::newRow("nothing") << QStringList{} << QString() << "As it was" << false;
    }
    void secondLaunchHandsOver() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(QString, editor);
        QFETCH(bool, reads);
        TestSupport::MainWindowFixture fixture;
        TfrmMain& frm = fixture.frm();
        frm.TTS1->SetOutput(TTTS::Output::SilentFast);
        QVERIFY(TestSupport::WriteAll(
            fixture.folder().file(QStringLiteral("MyReadings/two words.txt")), "From a file"));
        for (QString& a : arguments)
            a.replace(QStringLiteral("{app}"), fixture.folder().folder());
        folder.replace(QStringLiteral("{app}"), fixture.folder().folder());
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

        QProcess* second = Launch(arguments, folder);
        QVERIFY(Ended(second));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(frm.isVisible());
        QVERIFY(Dialogs::Shown().isEmpty());
        QCOMPARE(frm.Controls().Memo1->toPlainText(), editor);
        if (reads)
            QVERIFY(QTest::qWaitFor([&] { return spoke; }, 60000));
    }

    // --help, -h and --version answer on the terminal and end, before any
    // window (here there is no display to open one on) and without touching
    // the running instance; an unknown option gets the usage as an error.
    void optionsAnsweredOnTheTerminal_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << QByteArray("usage: Parlavo2000")
                                << QByteArray();
        QTest::newRow("-h after -clip") << QStringList{u"-clip"_s, u"-h"_s} << 0
                                        << QByteArray("usage: Parlavo2000") << QByteArray();
        QTest::newRow("--version") << QStringList{u"--version"_s} << 0
                                   << QByteArray("Parlavo 2000 " PV_VERSION "\n") << QByteArray();
        QTest::newRow("unknown") << QStringList{u"--frobnicate"_s, u"x"_s} << 2 << QByteArray()
                                 << QByteArray("unknown option --frobnicate");
    }
    void optionsAnsweredOnTheTerminal() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        QStringList received;
        first.SetHandler([&](const QString& text) { received << text; });
        QProcessEnvironment noDisplay;
        noDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        noDisplay.insert(QStringLiteral("DISPLAY"), QStringLiteral(":nowhere"));
        noDisplay.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("nowhere"));

        QProcess* p = Launch(arguments, QString(), noDisplay);
        QVERIFY(Ended(p));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), exitCode);
        const QByteArray stdOut = p->readAllStandardOutput();
        const QByteArray stdErr = p->readAllStandardError();
        if (out.isEmpty()) {
            QVERIFY(stdOut.isEmpty());
            QVERIFY2(stdErr.contains(err) && stdErr.contains("usage: Parlavo2000"), stdErr);
        } else {
            QVERIFY2(stdOut.contains(out), stdOut);
            QVERIFY2(stdErr.isEmpty(), stdErr);
        }
        QCoreApplication::processEvents();
        QCOMPARE(received, QStringList{});
    }

    // A pv.ini that cannot be read does not stop the program: it starts,
    // answers a later launch, and leaves the file as it was.
    void unreadableSettingsFileDoesNotStopTheProgram_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void unreadableSettingsFileDoesNotStopTheProgram() {
        QFETCH(QString, kind);
        const QString ini = m_appFolder.file(QStringLiteral("pv.ini"));
        const QByteArray shipped = TestSupport::ReadAll(ini);
        QFile::remove(ini);
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0644), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), ini));

        QProcess* program = Launch({});
        const QString socket = TMainInstance::SocketPath(kTitle);
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 60000));
        TMainInstance later(kTitle);
        QCOMPARE(later.Claim(), TMainInstance::Role::Second);
        QCOMPARE(later.HandOff(QString(), 60000), TMainInstance::HandOffResult::Done);
        QCOMPARE(program->state(), QProcess::Running);
        QVERIFY(!program->readAllStandardError().contains("terminate called"));
        QCOMPARE(QFileInfo(ini).isSymLink(), kind == QLatin1String("zero"));
        if (kind == QLatin1String("fifo")) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(ini).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        }
        QFile::remove(ini);
        QVERIFY(TestSupport::WriteAll(ini, shipped));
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
