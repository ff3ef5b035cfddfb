// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TMainInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kAnswer = '\1';
const auto kTextProperty = "pvHandOffText";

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

// True when the process at the other end of the connection runs as this
// process's user.
bool SameUser(const QLocalSocket& socket) {
    ucred cred{};
    socklen_t size = sizeof cred;
    const int fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == geteuid();
}

qint64 Remaining(const QDeadlineTimer& deadline) {
    return std::max<qint64>(0, deadline.remainingTime());
}

} // namespace

TMainInstance::TMainInstance(const QString& title, QObject* parent)
    : QObject(parent), m_title(title), m_path(SocketPath(title)) {}

TMainInstance::~TMainInstance() = default;

QString TMainInstance::SocketPath(const QString& title) {
    const QString folder = UserFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + title;
}

TMainInstance::Role TMainInstance::Claim() {
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("no private folder for the instance socket");
        return Role::Alone;
    }
    // One launch at a time decides: the other then finds it listening. A
    // lock left by a process that is gone is taken over.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.tryLock(3000);

    auto* probe = new QLocalSocket(this);
    probe->connectToServer(m_path);
    if (probe->waitForConnected(1000)) {
        if (!SameUser(*probe)) {
            delete probe;
            m_error = QStringLiteral("the instance socket %1 belongs to another user").arg(m_path);
            return Role::Alone;
        }
        m_toFirst = probe;
        return Role::Second;
    }
    delete probe;

    // Nobody answers: whatever is there was left by an instance that ended.
    QLocalServer::removeServer(m_path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        m_error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return Role::Alone;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TMainInstance::Accept);
    return Role::First;
}

TMainInstance::HandOffResult TMainInstance::HandOff(const QString& text, int timeoutMs) {
    if (!m_toFirst)
        return HandOffResult::Refused;
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray body = text.toUtf8();
    QByteArray message(4, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), message.data());
    message += body;
    m_toFirst->write(message);
    while (m_toFirst->bytesToWrite() > 0) {
        if (!m_toFirst->waitForBytesWritten(static_cast<int>(Remaining(deadline))))
            break;
    }
    while (m_toFirst->bytesAvailable() < 1 && m_toFirst->state() == QLocalSocket::ConnectedState &&
           !deadline.hasExpired())
        m_toFirst->waitForReadyRead(static_cast<int>(Remaining(deadline)));

    HandOffResult result = HandOffResult::Done;
    char answer = 0;
    if (m_toFirst->bytesAvailable() < 1 || !m_toFirst->getChar(&answer)) {
        if (m_toFirst->state() == QLocalSocket::ConnectedState) {
            result = HandOffResult::NoAnswer;
            m_error = QStringLiteral("no answer within %1 ms").arg(timeoutMs);
        } else {
            result = HandOffResult::Refused;
            m_error = QStringLiteral("the running instance closed the connection");
        }
    } else if (answer != kAnswer) {
        result = HandOffResult::Refused;
        m_error = QStringLiteral("unexpected answer");
    }
    m_toFirst->abort();
    m_toFirst->deleteLater();
    m_toFirst = nullptr;
    return result;
}

void TMainInstance::SetHandler(std::function<void(const QString&)> handler) {
    m_handler = std::move(handler);
    if (m_handler && !m_waiting.isEmpty())
        QTimer::singleShot(0, this, &TMainInstance::ServeWaiting);
}

void TMainInstance::Accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!SameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        ReadFrom(socket);
    }
}

void TMainInstance::ReadFrom(QLocalSocket* socket) {
    if (socket->property(kTextProperty).isValid() || socket->bytesAvailable() < 4)
        return;
    char head[4];
    socket->peek(head, 4);
    const qint64 size = qFromBigEndian<quint32>(head);
    if (size > MaxText) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < 4 + size)
        return;
    socket->skip(4);
    const QString text = QString::fromUtf8(socket->read(size));
    if (!m_handler) {
        socket->setProperty(kTextProperty, text);
        m_waiting.append(socket);
        return;
    }
    Serve(socket, text);
}

void TMainInstance::Serve(QLocalSocket* socket, const QString& text) {
    // Marks the connection as served, so data arriving meanwhile is ignored.
    socket->setProperty(kTextProperty, text);
    QPointer<QLocalSocket> guard(socket);
    m_handler(text);
    if (!guard)
        return;
    socket->write(&kAnswer, 1);
    socket->flush();
    socket->disconnectFromServer();
}

void TMainInstance::ServeWaiting() {
    while (m_handler && !m_waiting.isEmpty()) {
        QPointer<QLocalSocket> socket = m_waiting.takeFirst();
        if (socket)
            Serve(socket, socket->property(kTextProperty).toString());
    }
}
