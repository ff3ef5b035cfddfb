// SPDX-License-Identifier: GPL-3.0-or-later
// The meeting place of the program's instances at the level of the socket:
// the first instance keeps serving whatever its peers do (stop half-way, go
// silent, never read the answer), and a later one reads every answer of a
// first one right. Peers are raw sockets driven by the test, so each byte on
// the wire is the test's own.
#include "platform/shell/TMainInstance.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kTitle = QStringLiteral("Parlavo 2000");

QByteArray Message(const QByteArray& body) {
    QByteArray head(4, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), head.data());
    return head + body;
}

sockaddr_un AddressOf(const QString& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
    return addr;
}

// One end of a connection, without blocking.
class Raw {
public:
    explicit Raw(int fd = -1) : m_fd(fd) {
        if (m_fd >= 0)
            ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~Raw() { Close(); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    // A later launch's connection to the instance socket.
    static std::unique_ptr<Raw> Connect() {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr = AddressOf(TMainInstance::SocketPath(kTitle));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<Raw>(fd);
    }

    // Writes what fits now; the number of bytes taken.
    qsizetype Send(const QByteArray& data) {
        const ssize_t n =
            ::send(m_fd, data.constData(), static_cast<size_t>(data.size()), MSG_NOSIGNAL);
        return n < 0 ? 0 : n;
    }
    // What has arrived, without waiting; `closed` tells whether the other
    // end has gone.
    QByteArray Take(bool* closed = nullptr) {
        QByteArray got;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                got.append(buffer, n);
                continue;
            }
            if (closed)
                *closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            return got;
        }
    }
    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

class TestMainInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;

private slots:
    void init() {
        m_runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
    }
    void cleanup() { m_runtime.reset(); }

    // The socket is this user's alone, and it goes with the instance.
    void socketIsTheUsersAndGoesWithTheInstance() {
        const QByteArray path = QFile::encodeName(TMainInstance::SocketPath(kTitle));
        {
            TMainInstance first(kTitle);
            QCOMPARE(first.Claim(), TMainInstance::Role::First);
            struct stat st {};
            QCOMPARE(::lstat(path.constData(), &st), 0);
            QVERIFY(S_ISSOCK(st.st_mode));
            QCOMPARE(st.st_uid, geteuid());
            QCOMPARE(st.st_mode & 077, 0u);
        }
        QVERIFY(!QFile::exists(QFile::decodeName(path)));
    }

    // A peer that misbehaves holds nothing up: the next launch is served at
    // once, and the misbehaving one never reaches the handler.
    void misbehavingPeerDoesNotHoldTheFirst_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("staysConnected");
        QTest::addColumn<bool>("droppedByFirst");
        QTest::newRow("silent") << QByteArray() << true << false;
        QTest::newRow("part of the length, then gone") << QByteArray("\0\0", 2) << false << false;
        QTest::newRow("part of the length, stays") << QByteArray("\0\0", 2) << true << false;
        QTest::newRow("part of the text, then gone")
            << Message("whole text").left(7) << false << false;
        QTest::newRow("part of the text, stays") << Message("whole text").left(7) << true << false;
        QByteArray tooLong(4, '\0');
        qToBigEndian(static_cast<quint32>(TMainInstance::MaxText + 1), tooLong.data());
        QTest::newRow("longer than MaxText") << tooLong << true << true;
    }
    void misbehavingPeerDoesNotHoldTheFirst() {
        QFETCH(QByteArray, sent);
        QFETCH(bool, staysConnected);
        QFETCH(bool, droppedByFirst);
        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        QStringList handled;
        first.SetHandler([&](const QString& text) { handled << text; });

        std::unique_ptr<Raw> bad = Raw::Connect();
        QVERIFY(bad);
        QCOMPARE(bad->Send(sent), sent.size());
        if (!staysConnected)
            bad->Close();
        QTest::qWait(50);

        std::unique_ptr<Raw> good = Raw::Connect();
        QVERIFY(good);
        QCOMPARE(good->Send(Message("-clip")), 9);
        QByteArray answer;
        QVERIFY(QTest::qWaitFor([&] { return !(answer += good->Take()).isEmpty(); }, 10000));
        QCOMPARE(answer, QByteArray("\1"));
        QCOMPARE(handled, QStringList{QStringLiteral("-clip")});

        if (staysConnected) {
            bool closed = false;
            QVERIFY(QTest::qWaitFor(
                        [&] {
                            bad->Take(&closed);
                            return closed;
                        },
                        droppedByFirst ? 10000 : 200) == droppedByFirst);
        }
    }

    // A peer that sends on after its text and never reads the answer: the
    // first instance answers without waiting for it and serves the next.
    void peerThatNeverReadsIsNotWaitedFor() {
        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        QStringList handled;
        first.SetHandler([&](const QString& text) { handled << text; });

        std::unique_ptr<Raw> deaf = Raw::Connect();
        QVERIFY(deaf);
        const QByteArray flood = Message("first") + QByteArray(1 << 20, 'x');
        QVERIFY(deaf->Send(flood) > 9);
        QVERIFY(QTest::qWaitFor([&] { return handled.size() == 1; }, 10000));

        std::unique_ptr<Raw> next = Raw::Connect();
        QVERIFY(next);
        QCOMPARE(next->Send(Message("second")), 10);
        QByteArray answer;
        QVERIFY(QTest::qWaitFor([&] { return !(answer += next->Take()).isEmpty(); }, 10000));
        QCOMPARE(handled, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    }

    // Texts that arrive before there is a handler wait for one, in the order
    // they arrived; each is answered only once its handler has returned. A
    // peer that gave up meanwhile is no longer served.
    void textsWaitForTheHandler() {
        TMainInstance first(kTitle);
        QCOMPARE(first.Claim(), TMainInstance::Role::First);
        std::unique_ptr<Raw> a = Raw::Connect();
        std::unique_ptr<Raw> gone = Raw::Connect();
        std::unique_ptr<Raw> b = Raw::Connect();
        QVERIFY(a && gone && b);
        b->Send(Message("b: Grüße"));
        QTest::qWait(30);
        gone->Send(Message("gone"));
        QTest::qWait(30);
        a->Send(Message("a"));
        QTest::qWait(30);
        gone->Close();
        QTest::qWait(100);
        QVERIFY(b->Take().isEmpty() && a->Take().isEmpty());

        QStringList handled;
        bool answeredEarly = false;
        first.SetHandler([&](const QString& text) {
            handled << text;
            Raw& own = text == QLatin1String("a") ? *a : *b;
            answeredEarly = answeredEarly || !own.Take().isEmpty();
        });
        QByteArray answers;
        QVERIFY(
            QTest::qWaitFor([&] { return (answers += a->Take() + b->Take()).size() == 2; }, 10000));
        QCOMPARE(answers, QByteArray("\1\1"));
        QCOMPARE(handled, (QStringList{QStringLiteral("b: Grüße"), QStringLiteral("a")}));
        QVERIFY(!answeredEarly);
    }

    // A later launch against a first instance scripted byte by byte: the
    // message on the wire, and each way the first may answer or not.
    void handOffReadsTheAnswer_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("closeFirst");
        QTest::addColumn<int>("result");
        using R = TMainInstance::HandOffResult;
        QTest::newRow("answered") << QByteArray("\1") << false << int(R::Done);
        QTest::newRow("answered, then closed") << QByteArray("\1") << true << int(R::Done);
        QTest::newRow("unexpected answer") << QByteArray("?") << false << int(R::Refused);
        QTest::newRow("closed without an answer") << QByteArray() << true << int(R::Refused);
        QTest::newRow("silent") << QByteArray() << false << int(R::NoAnswer);
    }
    void handOffReadsTheAnswer() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, closeFirst);
        QFETCH(int, result);
        // A running instance holds the lock beside its socket.
        const Raw lock(
            ::open(QFile::encodeName(TMainInstance::SocketPath(kTitle) + QStringLiteral(".lock")),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        QCOMPARE(::flock(lock.Fd(), LOCK_EX | LOCK_NB), 0);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr = AddressOf(TMainInstance::SocketPath(kTitle));
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        QCOMPARE(::listen(listener, 4), 0);

        TMainInstance later(kTitle);
        QCOMPARE(later.Claim(), TMainInstance::Role::Second);
        Raw scripted(::accept(listener, nullptr, nullptr));
        ::close(listener);
        QVERIFY(scripted.Fd() >= 0);
        QCOMPARE(scripted.Send(reply), reply.size());
        if (closeFirst)
            scripted.Close();

        const QString text = QStringLiteral("/tmp/a file.txt é");
        QCOMPARE(int(later.HandOff(text, 300)), result);
        QCOMPARE(later.ErrorText().isEmpty(), result == int(TMainInstance::HandOffResult::Done));
        if (!closeFirst)
            QCOMPARE(scripted.Take(), Message(text.toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestMainInstance)
#include "test_main_instance.moc"
