// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TMainInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char kAnswer = '\1';
constexpr int kHeadSize = 4;
// Connections the first instance takes at once; later ones wait their turn.
constexpr int kBacklog = 16;
// How often a launch tries again to reach a running instance.
constexpr int kRetryMs = 20;
// How long the first instance rests when it has no descriptor left for a
// launch; the launch waits in the queue meanwhile.
constexpr int kAcceptRestMs = 200;
// The most of a long text read at one wake of the first instance.
constexpr qint64 kReadPerWake = qint64{1} * 1024 * 1024;
// A display name is cut to this length in the socket's name.
constexpr qsizetype kDisplayChars = 40;

void Say(const QString& text) {
    std::fprintf(stderr, "Parlavo 2000: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// Whether `folder` is a folder (not a link to one) of this user's that no
// one else may enter. `ours`: a folder of the program's own, closed first when
// its mode is too open.
bool IsPrivate(const QByteArray& folder, bool ours) {
    struct stat st {};
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    return ours && ::chmod(folder.constData(), 0700) == 0;
}

// The user's own folder for the socket: the runtime folder, else one in the
// user's cache folder (never a shared folder such as /tmp, where another user
// could put something in its place first). Empty when neither can be had.
QString UserFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) &&
        IsPrivate(QFile::encodeName(runtime), false))
        return runtime;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    QString folder = cache + QStringLiteral("/Parlavo2000");
    QDir().mkpath(cache);
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700);
    if (!IsPrivate(native, true))
        return {};
    static bool said = false;
    if (!said) {
        said = true;
        Say(QStringLiteral("%1 is not a private folder of this user; the single-instance socket "
                           "is in %2")
                .arg(runtime.isEmpty() ? QStringLiteral("XDG_RUNTIME_DIR is not set, so it")
                                       : runtime,
                     folder));
    }
    return folder;
}

// The display this instance shows its windows on, fit for a file name: one
// instance per display, so a launch in another session does not hand over to
// a window that session cannot see. Empty without a display.
QString DisplayName() {
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString display = qEnvironmentVariable("DISPLAY");
    if (!wayland.isEmpty() &&
        (display.isEmpty() || QGuiApplication::platformName().startsWith(u"wayland")))
        display = wayland;
    else {
        // ":0" and ":0.0" are one display.
        static const QRegularExpression screen(QStringLiteral("(:\\d+)\\.\\d+$"));
        display.replace(screen, QStringLiteral("\\1"));
    }
    for (QChar& c : display) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    }
    return display.left(kDisplayChars);
}

// The socket address of `path`; false when the path does not fit.
bool Address(const QString& path, sockaddr_un& addr) {
    const QByteArray native = QFile::encodeName(path);
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (native.isEmpty() || static_cast<size_t>(native.size()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
    return true;
}

sockaddr* AsAddress(sockaddr_un& addr) {
    return reinterpret_cast<sockaddr*>(&addr);
}

// True when the process at the other end of the connection runs as this
// process's user.
bool SameUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == geteuid();
}

int Remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(
        std::clamp<qint64>(deadline.remainingTime(), 0, qint64{24} * 3600 * 1000));
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, Remaining(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// A connection from a later launch: it reads the message as it arrives and
// holds the text until a handler has run for it.
class TMainInstance::Peer : public QObject {
public:
    enum class State { Reading, Waiting, Served };

    Peer(int fd, TMainInstance* owner)
        : QObject(owner), m_fd(fd), m_notifier(fd, QSocketNotifier::Read) {
        connect(&m_notifier, &QSocketNotifier::activated, owner,
                [owner, this] { owner->ReadFrom(this); });
    }
    ~Peer() override {
        m_notifier.setEnabled(false);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    State Now() const { return m_state; }
    const QString& Text() const { return m_text; }
    quint64 Order() const { return m_order; }

    // Takes what has arrived; true once the whole message is here. Sets
    // `gone` when the peer closed, failed or sent a text that is too long.
    bool Receive(bool& gone) {
        gone = false;
        // A long text is taken in parts, between the window's other events.
        qint64 budget = kReadPerWake;
        for (;;) {
            qint64 want = kHeadSize - m_data.size();
            if (want <= 0) {
                const qint64 size = qFromBigEndian<quint32>(m_data.constData());
                if (size > MaxText) {
                    gone = true;
                    return false;
                }
                want = kHeadSize + size - m_data.size();
                if (want <= 0)
                    return Complete();
            }
            if (budget <= 0)
                return false; // the notifier wakes again for the rest
            const qsizetype had = m_data.size();
            const qsizetype chunk =
                static_cast<qsizetype>(std::min<qint64>(want, qint64{64} * 1024));
            m_data.resize(had + chunk);
            const ssize_t n = ::recv(m_fd, m_data.data() + had, static_cast<size_t>(chunk), 0);
            m_data.resize(had + std::max<qsizetype>(n, 0));
            if (n > 0) {
                budget -= n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            gone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            return false;
        }
    }

    // Reads and drops whatever arrives after the message; true when the peer
    // has closed or failed.
    bool Drain() {
        char scrap[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, scrap, sizeof scrap, 0);
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

    void Wait(quint64 order) {
        m_state = State::Waiting;
        m_order = order;
    }
    void MarkServed() {
        m_state = State::Served;
        m_notifier.setEnabled(false);
    }
    // Answers without waiting: a peer that does not read is not waited for.
    void Answer() { (void)::send(m_fd, &kAnswer, 1, MSG_NOSIGNAL | MSG_DONTWAIT); }
    // Closes the connection now; the object goes when the events return.
    void Drop() {
        m_notifier.setEnabled(false);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_state = State::Served;
        deleteLater();
    }

private:
    bool Complete() {
        m_text = QString::fromUtf8(m_data.constData() + kHeadSize, m_data.size() - kHeadSize);
        m_data = QByteArray();
        return true;
    }

    int m_fd;
    QSocketNotifier m_notifier;
    State m_state = State::Reading;
    QByteArray m_data;
    QString m_text;
    quint64 m_order = 0;
};

TMainInstance::TMainInstance(const QString& title, QObject* parent)
    : QObject(parent), m_title(title), m_path(SocketPath(title)) {}

TMainInstance::~TMainInstance() {
    if (m_toFirst >= 0)
        ::close(m_toFirst);
    StopListening();
    ReleaseLock(); // after the socket has gone
}

QString TMainInstance::SocketPath(const QString& title) {
    const QString folder = UserFolder();
    if (folder.isEmpty())
        return {};
    const QString display = DisplayName();
    return folder + QLatin1Char('/') + title +
           (display.isEmpty() ? QString() : QLatin1Char('-') + display);
}

TMainInstance::Role TMainInstance::Claim(int timeoutMs) {
    sockaddr_un addr{};
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("no private folder for the instance socket");
        return Role::Alone;
    }
    if (!Address(m_path, addr)) {
        m_error = QStringLiteral("the instance socket's path is too long: %1").arg(m_path);
        return Role::Alone;
    }
    // The running instance holds this lock for as long as it runs, and the
    // system lets it go with the process: a launch that finds it held never
    // starts another instance, however busy or stuck the running one is.
    const QByteArray lockPath = QFile::encodeName(m_path + QStringLiteral(".lock"));
    m_lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        m_error =
            QStringLiteral("cannot open %1: %2").arg(QFile::decodeName(lockPath), SystemError());
        return Role::Alone;
    }
    const QDeadlineTimer deadline(timeoutMs);
    int lastError = 0;
    for (;;) {
        if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
            // Nobody runs: a socket there was left by an instance that ended.
            ::unlink(addr.sun_path);
            if (!Listen()) {
                ReleaseLock();
                return Role::Alone;
            }
            return Role::First;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_error = QStringLiteral("cannot lock %1: %2")
                          .arg(QFile::decodeName(lockPath), SystemError());
            ReleaseLock();
            return Role::Alone;
        }
        // An instance runs, or another launch is becoming one: reach it.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (probe < 0) {
            m_error = SystemError();
            ReleaseLock();
            return Role::Alone;
        }
        int connected = -1;
        do {
            connected = ::connect(probe, AsAddress(addr), sizeof addr);
        } while (connected != 0 && errno == EINTR);
        lastError = errno;
        if (connected == 0) {
            ReleaseLock();
            if (!SameUser(probe)) {
                ::close(probe);
                m_error =
                    QStringLiteral("the instance socket %1 belongs to another user").arg(m_path);
                return Role::Unreachable;
            }
            m_toFirst = probe;
            return Role::Second;
        }
        ::close(probe);
        if (deadline.hasExpired())
            break;
        // Not listening yet, or its queue of launches is full.
        std::this_thread::sleep_for(std::chrono::milliseconds(
            std::min<qint64>(kRetryMs, std::max<qint64>(deadline.remainingTime(), 1))));
    }
    ReleaseLock();
    errno = lastError;
    m_error = QStringLiteral("an instance runs but did not take the launch within %1 ms (%2)")
                  .arg(timeoutMs)
                  .arg(SystemError());
    return Role::Unreachable;
}

void TMainInstance::ReleaseLock() {
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

bool TMainInstance::Listen() {
    sockaddr_un addr{};
    Address(m_path, addr);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = SystemError();
        return false;
    }
    // The socket file is the user's alone from the moment it appears.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    struct stat st {};
    if (::bind(fd, AsAddress(addr), sizeof addr) != 0 ||
        ::chmod(addr.sun_path, S_IRUSR | S_IWUSR) != 0 || ::lstat(addr.sun_path, &st) != 0 ||
        ::listen(fd, kBacklog) != 0) {
        m_error = QStringLiteral("cannot listen at %1: %2").arg(m_path, SystemError());
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_socketDevice = st.st_dev;
    m_socketInode = st.st_ino;
    m_accept = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_accept, &QSocketNotifier::activated, this, &TMainInstance::Accept);
    return true;
}

void TMainInstance::StopListening() {
    if (m_listener < 0)
        return;
    delete m_accept;
    m_accept = nullptr;
    ::close(m_listener);
    m_listener = -1;
    // The socket goes with the instance, unless a later one has put its own
    // in its place.
    sockaddr_un addr{};
    struct stat st {};
    if (Address(m_path, addr) && ::lstat(addr.sun_path, &st) == 0 && S_ISSOCK(st.st_mode) &&
        st.st_dev == m_socketDevice && st.st_ino == m_socketInode)
        ::unlink(addr.sun_path);
}

TMainInstance::HandOffResult TMainInstance::HandOff(const QString& text, int timeoutMs) {
    if (m_toFirst < 0)
        return HandOffResult::Refused;
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray body = text.toUtf8();
    if (body.size() > MaxText) {
        ::close(m_toFirst);
        m_toFirst = -1;
        m_error = QStringLiteral("the command line is longer than %1 bytes").arg(MaxText);
        return HandOffResult::Refused;
    }
    QByteArray message(kHeadSize, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), message.data());
    message += body;

    const int fd = m_toFirst;
    m_toFirst = -1;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    bool closed = false;
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t n = ::send(fd, message.constData() + sent,
                                 static_cast<size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFor(fd, POLLOUT, deadline))
                break;
        } else if (errno != EINTR) {
            closed = true;
            break;
        }
    }

    // An answer that arrived before the first instance closed still counts.
    char answer = 0;
    ssize_t got = -1;
    while (closed || sent == message.size()) {
        got = ::recv(fd, &answer, 1, 0);
        if (got >= 0) {
            closed = closed || got == 0;
            break;
        }
        if (errno == EINTR)
            continue;
        if (closed || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            closed = true;
            break;
        }
        if (!WaitFor(fd, POLLIN, deadline))
            break;
    }
    ::close(fd);

    if (got == 1) {
        if (answer == kAnswer)
            return HandOffResult::Done;
        m_error = QStringLiteral("unexpected answer");
        return HandOffResult::Refused;
    }
    if (closed) {
        m_error = QStringLiteral("the running instance closed the connection");
        return HandOffResult::Refused;
    }
    m_error = QStringLiteral("no answer within %1 ms").arg(timeoutMs);
    return HandOffResult::NoAnswer;
}

void TMainInstance::SetHandler(std::function<void(const QString&)> handler) {
    m_handler = std::move(handler);
    if (m_handler)
        QTimer::singleShot(0, this, &TMainInstance::ServeWaiting);
}

void TMainInstance::Accept() {
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors (or memory): the launch stays queued, and
                // the wake that would come at once is put off for a while.
                m_accept->setEnabled(false);
                QTimer::singleShot(kAcceptRestMs, this, [this] {
                    if (m_accept)
                        m_accept->setEnabled(true);
                });
            }
            return;
        }
        if (!SameUser(fd)) {
            ::close(fd);
            continue;
        }
        ReadFrom(new Peer(fd, this));
    }
}

void TMainInstance::ReadFrom(Peer* peer) {
    bool gone = false;
    switch (peer->Now()) {
    case Peer::State::Served:
        return;
    case Peer::State::Waiting:
        // A text arriving after the message is ignored; a peer that has gone
        // is no longer waited for.
        if (peer->Drain())
            peer->Drop();
        return;
    case Peer::State::Reading:
        break;
    }
    if (!peer->Receive(gone)) {
        if (gone)
            peer->Drop();
        return;
    }
    static quint64 arrivals = 0; // texts are served in the order they arrived
    peer->Wait(++arrivals);
    if (m_handler)
        Serve(peer);
}

void TMainInstance::Serve(Peer* peer) {
    // Marks the connection as served, so data arriving meanwhile is ignored.
    peer->MarkServed();
    const QPointer<Peer> guard(peer);
    m_handler(peer->Text());
    if (!guard)
        return;
    peer->Answer();
    peer->Drop();
}

void TMainInstance::ServeWaiting() {
    while (m_handler) {
        Peer* next = nullptr;
        for (QObject* child : children()) {
            auto* peer = dynamic_cast<Peer*>(child);
            if (peer && peer->Now() == Peer::State::Waiting &&
                (!next || peer->Order() < next->Order()))
                next = peer;
        }
        if (!next)
            return;
        Serve(next);
    }
}
