// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TMainInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char kAnswer = '\1';
constexpr int kHeadSize = 4;
// Connections the first instance takes at once; later ones wait their turn.
constexpr int kBacklog = 16;
// How long a second instance waits for a first one that is busy accepting.
constexpr int kConnectTimeoutMs = 1000;

// The user's own folder for the socket: the runtime folder, else a folder of
// the temporary one that only this user may enter. Empty when no such folder
// can be had.
QString UserFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    QString folder = QDir::tempPath() + QStringLiteral("/parlavo-") + QString::number(geteuid());
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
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
            const qsizetype had = m_data.size();
            const qsizetype chunk =
                static_cast<qsizetype>(std::min<qint64>(want, qint64{64} * 1024));
            m_data.resize(had + chunk);
            const ssize_t n = ::recv(m_fd, m_data.data() + had, static_cast<size_t>(chunk), 0);
            m_data.resize(had + std::max<qsizetype>(n, 0));
            if (n > 0)
                continue;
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
}

QString TMainInstance::SocketPath(const QString& title) {
    const QString folder = UserFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + title;
}

TMainInstance::Role TMainInstance::Claim() {
    sockaddr_un addr{};
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("no private folder for the instance socket");
        return Role::Alone;
    }
    if (!Address(m_path, addr)) {
        m_error = QStringLiteral("the instance socket's path is too long: %1").arg(m_path);
        return Role::Alone;
    }
    // One launch at a time decides: the other then finds it listening. A
    // lock left by a process that is gone is taken over.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.tryLock(3000);

    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        m_error = SystemError();
        return Role::Alone;
    }
    // A first instance whose queue of launches is full is waited for a while.
    const timeval limit{kConnectTimeoutMs / 1000, suseconds_t{kConnectTimeoutMs % 1000} * 1000};
    ::setsockopt(probe, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int connected = -1;
    do {
        connected = ::connect(probe, AsAddress(addr), sizeof addr);
    } while (connected != 0 && errno == EINTR);
    if (connected == 0) {
        if (!SameUser(probe)) {
            ::close(probe);
            m_error = QStringLiteral("the instance socket %1 belongs to another user").arg(m_path);
            return Role::Alone;
        }
        m_toFirst = probe;
        return Role::Second;
    }
    const int refusal = errno;
    ::close(probe);
    if (refusal != ECONNREFUSED && refusal != ENOENT) {
        // Something listens there but takes no one: it is not taken over.
        errno = refusal;
        m_error =
            QStringLiteral("cannot reach the instance socket %1: %2").arg(m_path, SystemError());
        return Role::Alone;
    }

    // Nobody listens: whatever is there was left by an instance that ended.
    ::unlink(addr.sun_path);
    if (!Listen())
        return Role::Alone;
    return Role::First;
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
            return; // EAGAIN: all taken; anything else: tried again on the next wake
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
