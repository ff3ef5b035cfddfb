// SPDX-License-Identifier: GPL-3.0-or-later
// The single instance under what a desktop does to it: no runtime folder and
// something planted where a shared folder would have held the socket, two
// sessions on two displays, a running instance out of descriptors or stopped
// with a full queue, and a launch that hands over megabytes of text.
#include "app/HandOff.h"
#include "app/TfrmMain.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/TMainInstance.h"
#include "support/BuildPaths.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kTitle = QStringLiteral("Parlavo 2000");

// A connection to the instance socket at `path` that sends `text` as a later
// launch does; -1 when the socket takes no more connections.
int ConnectAndSend(const QString& path, const QByteArray& text) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    QByteArray message(4, '\0');
    qToBigEndian(static_cast<quint32>(text.size()), message.data());
    message += text;
    if (!text.isEmpty() && ::send(fd, message.constData(), message.size(), MSG_NOSIGNAL) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

qint64 CpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (qint64{usage.ru_utime.tv_sec} + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

} // namespace

class TestSingleInstanceEdges : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;
    QList<QProcess*> m_processes;
    QByteArray m_display;

    // The real program, run as a user would, with `environment` changed.
    QProcess* Launch(const QStringList& arguments, const QProcessEnvironment& environment,
                     const QString& appFolder) {
        auto* p = new QProcess(this);
        QProcessEnvironment env = environment;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PARLAVO_APP_FOLDER"), appFolder);
        p->setProcessEnvironment(env);
        p->start(BuildPaths::App(u"Parlavo2000"), arguments);
        m_processes << p;
        return p;
    }
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
        return env;
    }

private slots:
    void init() {
        m_runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
        m_display = qgetenv("DISPLAY");
    }
    void cleanup() {
        for (QProcess* p : m_processes) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
        m_processes.clear();
        m_runtime.reset();
        qputenv("DISPLAY", m_display);
        qunsetenv("WAYLAND_DISPLAY");
    }

    // Without a runtime folder the socket goes into the user's own cache
    // folder, which no one else can fill first: what another user plants in
    // the shared temporary folder changes nothing, and the launch says where
    // the socket is.
    void noRuntimeFolder_data() {
        QTest::addColumn<QString>("planted");
        QTest::newRow("nothing") << QString();
        QTest::newRow("a file") << QStringLiteral("file");
        QTest::newRow("a link to a folder") << QStringLiteral("link");
    }
    void noRuntimeFolder() {
        QFETCH(QString, planted);
        // The launches' shared temporary folder is one of the test's own, so
        // that what earlier runs left in the real one cannot get in the way.
        QTemporaryDir sharedTemp;
        const QString shared =
            sharedTemp.path() + QStringLiteral("/parlavo-") + QString::number(::geteuid());
        const QByteArray native = QFile::encodeName(shared);
        if (!planted.isEmpty())
            QVERIFY(planted == QLatin1String("file") ? TestSupport::WriteAll(shared, "")
                                                     : ::symlink("/", native.constData()) == 0);
        QTemporaryDir cache;
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("TMPDIR"), sharedTemp.path());
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        TestSupport::TempAppFolder app;

        QProcess* first = Launch({}, env, app.path());
        QVERIFY(QTest::qWaitFor(
            [&] { return QFileInfo::exists(cache.path() + QStringLiteral("/Parlavo2000")); },
            60000));
        QProcess* second = Launch({}, env, app.path());
        QVERIFY(second->waitForFinished(60000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(QString::fromLocal8Bit(second->readAllStandardError())
                    .contains(cache.path() + QStringLiteral("/Parlavo2000")));
        QCOMPARE(QFileInfo(cache.path() + QStringLiteral("/Parlavo2000")).permissions() & 0x0077,
                 QFile::Permissions());
    }

    // One instance per display: a launch on another display (another
    // session) starts its own, one on the same display hands over.
    void oneInstancePerDisplay_data() {
        QTest::addColumn<QString>("firstX11");
        QTest::addColumn<QString>("firstWayland");
        QTest::addColumn<QString>("laterX11");
        QTest::addColumn<QString>("laterWayland");
        QTest::addColumn<bool>("same");
        QTest::newRow("same X display") << ":0"
                                        << ""
                                        << ":0"
                                        << "" << true;
        QTest::newRow("same X display, a screen named") << ":0"
                                                        << ""
                                                        << ":0.0"
                                                        << "" << true;
        QTest::newRow("another X display") << ":0"
                                           << ""
                                           << ":1"
                                           << "" << false;
        QTest::newRow("another Wayland display") << ""
                                                 << "wayland-0"
                                                 << ""
                                                 << "wayland-1" << false;
        QTest::newRow("a Wayland path with a slash") << ""
                                                     << "/run/user/a/wayland-0"
                                                     << ""
                                                     << "/run/user/b/wayland-0" << false;
    }
    void oneInstancePerDisplay() {
        QFETCH(QString, firstX11);
        QFETCH(QString, firstWayland);
        QFETCH(QString, laterX11);
        QFETCH(QString, laterWayland);
        QFETCH(bool, same);
        const auto use = [](const QString& x11, const QString& wayland) {
            qputenv("DISPLAY", x11.toLocal8Bit());
            qputenv("WAYLAND_DISPLAY", wayland.toLocal8Bit());
        };
        use(firstX11, firstWayland);
        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        use(laterX11, laterWayland);
        TMainInstance later(kTitle);
        QCOMPARE(later.Claim(), same ? TMainInstance::Role::Second : TMainInstance::Role::First);
    }

    // A running instance with no descriptor left neither spins on the
    // waiting launch nor loses it: the launch is served once descriptors are
    // free again.
    void outOfDescriptors() {
        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        QString received;
        first.SetHandler([&](const QString& text) { received = text; });
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const int client = ConnectAndSend(TMainInstance::SocketPath(kTitle), "-clip");
        QVERIFY(client >= 0);
        // Every descriptor from the lowest free one on is refused.
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        rlimit tight = limit;
        tight.rlim_cur = static_cast<rlim_t>(lowestFree);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &tight), 0);

        const qint64 cpuBefore = CpuMs();
        QTest::qWait(2000);
        const qint64 cpuSpent = CpuMs() - cpuBefore;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        QVERIFY(received.isEmpty());
        // A loop that retries at once takes a core's half or more; resting
        // between tries, a few milliseconds.
        qInfo("%lld ms of CPU in 2 s at the limit", cpuSpent);
        QVERIFY2(cpuSpent < 250, qPrintable(QStringLiteral("%1 ms of CPU").arg(cpuSpent)));

        QVERIFY(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
        QCOMPARE(received, QStringLiteral("-clip"));
        ::close(client);
    }

    // A running instance that takes no launches (stopped, or busy) with its
    // queue full: a launch gives up after its time with a message and a
    // failure status, and never starts a second instance.
    void stoppedInstanceWithAFullQueue() {
        TMainInstance first(kTitle); // its events are never run below
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        QList<int> queued;
        for (int fd; queued.size() < 1000 &&
                     (fd = ConnectAndSend(TMainInstance::SocketPath(kTitle), {})) >= 0;)
            queued << fd;
        QVERIFY(queued.size() < 1000);
        TestSupport::TempAppFolder app;

        QProcess* later = Launch({QStringLiteral("-clip")}, Environment(), app.path());
        const bool ended = later->waitForFinished(60000);
        for (int fd : queued)
            ::close(fd);
        QVERIFY2(ended, "the launch started a second instance");
        QCOMPARE(later->exitCode(), 2);
        QVERIFY(later->readAllStandardError().contains("could not be reached"));
    }

    // Megabytes handed over as a file name: the window reports the file it
    // cannot open with the start and the end of the name, not the whole of
    // it, and answers the launch.
    void longTextHandedOver() {
        TestSupport::MainWindowFixture fixture;
        TfrmMain& frm = fixture.frm();
        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        HandOff::Serve(first, frm);
        frm.ActivatedOnce = true;

        const QString head = QStringLiteral("/nowhere/") + QString(1000, u'a');
        const QString text = head + QString(2 * 1024 * 1024, u'b') + QStringLiteral("c.txt");
        std::atomic<int> result{-1};
        std::thread launch([&] {
            TMainInstance later(kTitle);
            if (later.Claim() == TMainInstance::Role::Second)
                result = static_cast<int>(later.HandOff(text, 60000));
            else
                result = 100;
        });
        const bool answered = QTest::qWaitFor([&] { return result >= 0; }, 60000);
        launch.join();
        QVERIFY(answered);
        QCOMPARE(result.load(), static_cast<int>(TMainInstance::HandOffResult::Done));
        QVERIFY(QTest::qWaitFor([] { return !Dialogs::Shown().isEmpty(); }, 10000));
        const QString shown = Dialogs::Shown().constFirst().text;
        QVERIFY2(shown.size() < 1000, qPrintable(shown.left(100)));
        QVERIFY(shown.startsWith(QStringLiteral("Cannot open file /nowhere/aaa")));
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.endsWith(QStringLiteral("bbbc.txt.")));
    }
};

QTEST_MAIN(TestSingleInstanceEdges)
#include "test_single_instance_edges.moc"
