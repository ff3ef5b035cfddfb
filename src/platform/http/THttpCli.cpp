// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/THttpCli.h"

#include "platform/http/HttpAddress.h"
#include "platform/http/HttpHeadReader.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QIODevice>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <cerrno>

namespace {

// Also raised by Get when the client is destroyed while Get is still waiting.
const QString AbortedReason = QStringLiteral("Connection aborted on request");
const QString UnresolvedReason = QStringLiteral("can't resolve hostname to IP address");
// Being 400 or more, this status makes Get raise EHttpException for the client's own failures too.
constexpr int ClientFailure = 404;
// Counted over the whole exchange: the 20th redirection is followed, the 21st ends the request.
constexpr int MaxRedirections = 20;
// m_block is allocated once at this size, and OnReadyRead hands each read to Process before
// reading again.
constexpr qsizetype BlockSize = qsizetype{64} * 1024;
// What the socket holds for one turn of the event loop: a fast local server
// fills it between two turns while the editor shows the text that came
// before, so a larger one takes a big answer in fewer turns.
constexpr qint64 SocketBufferSize = qint64{1024} * 1024;

// The system's error number behind a socket error, as users know them from
// other programs.
int ErrorNumber(QAbstractSocket::SocketError error) {
    // Errors without an entry are reported as EIO.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return ECONNREFUSED;
    case QAbstractSocket::RemoteHostClosedError:
        return ECONNRESET;
    case QAbstractSocket::SocketAccessError:
        return EACCES;
    case QAbstractSocket::SocketResourceError:
        return EMFILE;
    case QAbstractSocket::SocketTimeoutError:
        return ETIMEDOUT;
    case QAbstractSocket::NetworkError:
        return ENETUNREACH;
    case QAbstractSocket::AddressInUseError:
        return EADDRINUSE;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return EADDRNOTAVAIL;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return EOPNOTSUPP;
    default:
        return EIO;
    }
}

// Setting values end up in header lines: line breaks in them must not start
// a header of their own.
QByteArray HeaderValue(const QString& value) {
    // CR and LF bytes never occur inside a multi-byte UTF-8 sequence, so replacing them cannot
    // split a character.
    QByteArray bytes = value.toUtf8();
    for (char& c : bytes) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return bytes;
}

// Writes a block through to the device, so that a full disk shows now and not
// when the caller closes the file. A full disk first takes part of a block
// without an error: writing the rest brings out the system's reason.
bool WriteBlock(QIODevice& device, const char* data, qsizetype len) {
    // Null for devices that are not files, such as a QBuffer; then only write's result is checked.
    auto* file = qobject_cast<QFileDevice*>(&device);
    while (len > 0) {
        const qint64 written = device.write(data, len);
        // A result of 0 counts as failure so the loop cannot spin; with 40 KiB of a 64 KiB block
        // written, the loop writes the remaining 24 KiB.
        if (written <= 0 || (file && !file->flush())) {
            return false;
        }
        data += written;
        len -= written;
    }
    return true;
}

// Failure texts show no control characters: a server's or an address's CR LF
// cannot break the message into lines of its own.
QString Printable(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = u'?';
        }
    }
    return text;
}

// These codes count as TLS failures even when no sslErrors were collected.
bool IsTlsError(QAbstractSocket::SocketError error) {
    return error == QAbstractSocket::SslHandshakeFailedError ||
           error == QAbstractSocket::SslInternalError ||
           error == QAbstractSocket::SslInvalidUserDataError;
}

} // namespace

// One request, from the first connection to the end of the last response.
class THttpCli::Exchange {
public:
    enum class Phase {
        Connecting, // until connected (and encrypted, for https)
        Tunnel,     // waiting for the proxy's answer to CONNECT
        Head,       // reading the response head
        Body,       // streaming the body
    };

    // Replaced by each redirection; proxy stays the same for the whole exchange.
    HttpAddress address;
    std::optional<HttpProxy> proxy;
    int redirections = 0;
    // Parented to the client; DropConnection detaches it and schedules its deletion.
    QTcpSocket* socket = nullptr; // a QSslSocket for https
    Phase phase = Phase::Connecting;
    HttpHeadReader head;
    // -1 when the length is unknown: the body then runs until the server closes.
    qint64 contentLength = -1;
    QStringList tlsErrors;

    // Plain http through a proxy needs no tunnel: SendRequest puts the absolute address in the
    // request line instead.
    bool ViaTunnel() const { return proxy && address.tls; }
};

THttpCli::THttpCli(QObject* parent)
    : QObject(parent), m_block(BlockSize, Qt::Uninitialized),
      m_alive(std::make_shared<bool>(true)) {}

// Flagging m_alive lets a Get still inside loop.exec on the stack see that the object is gone, and
// quitting its loop lets it return.
THttpCli::~THttpCli() {
    *m_alive = false;
    DropConnection();
    if (m_waitLoop) {
        m_waitLoop->quit();
    }
}

void THttpCli::SetCaCertificates(const QList<QSslCertificate>& certificates) {
    m_caCertificates = certificates;
}

bool THttpCli::Busy() const {
    return m_exchange != nullptr;
}

void THttpCli::Get() {
    if (Busy()) {
        throw Failure(QStringLiteral("An HTTP request is already running"));
    }
    // Results are cleared first, so an address that fails to parse leaves no values from the last
    // request.
    m_statusCode = 0;
    m_reasonPhrase.clear();
    m_contentType.clear();
    m_rcvdCount = 0;
    ++m_generation;

    QString reason;
    auto address = HttpAddress::Parse(m_url, reason);
    std::optional<HttpProxy> proxy;
    // A bad proxy also discards the address, so both failures go through Finish with their reason.
    if (address && !HttpProxy::Parse(m_proxy, m_proxyPort, proxy, reason)) {
        address.reset();
    }
    // The exchange exists even for a bad address, because Finish resets it and reports through
    // OnRequestDone as for any request.
    m_exchange = std::make_unique<Exchange>();
    if (!address) {
        Finish(ClientFailure, reason);
    } else {
        m_exchange->address = *address;
        m_exchange->proxy = proxy;
        Connect();
    }

    // Not busy here when Finish already ran synchronously; then no loop is entered.
    if (Busy()) {
        const std::shared_ptr<bool> alive = m_alive;
        QEventLoop loop;
        // The previous loop is kept and restored, and Finish quits only the loop stored in
        // m_waitLoop.
        QEventLoop* outer = std::exchange(m_waitLoop, &loop);
        loop.exec();
        // Checked through the copied shared_ptr before any member is touched, since `this` may
        // already be destroyed.
        if (!*alive) {
            throw EHttpException(ClientFailure, AbortedReason);
        }
        m_waitLoop = outer;
        if (Busy()) { // the application is quitting
            Abort();
        }
    }
    // ClientFailure is 404, so the client's own failures raise here as well, carrying their
    // reason.
    if (m_statusCode >= 400) {
        throw EHttpException(m_statusCode, m_reasonPhrase);
    }
}

void THttpCli::Abort() {
    if (Busy()) {
        Finish(ClientFailure, AbortedReason);
    }
}

void THttpCli::Connect() {
    Exchange& x = *m_exchange;
    // Used for the first connection and for each redirection: the old socket and all per-response
    // state are discarded.
    DropConnection();
    ++m_generation; // what is still being read belongs to the old connection
    x.phase = Exchange::Phase::Connecting;
    x.head.Reset();
    x.contentLength = -1;
    x.tlsErrors.clear();

    QSslSocket* tls = x.address.tls ? new QSslSocket(this) : nullptr;
    QTcpSocket* socket = tls ? tls : new QTcpSocket(this);
    x.socket = socket;
    // The application's proxy setting is bypassed; a proxy is handled here by hand through Proxy
    // and ProxyPort.
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->setReadBufferSize(SocketBufferSize);
    if (tls) {
        if (!m_caCertificates.isEmpty()) {
            QSslConfiguration configuration = tls->sslConfiguration();
            // Adds the given authorities to the system's instead of replacing them.
            configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() +
                                            m_caCertificates);
            tls->setSslConfiguration(configuration);
        }
        // Emitted after a direct handshake and after the one HeadDone starts inside a tunnel; both
        // then send the request.
        connect(tls, &QSslSocket::encrypted, this, [this] { SendRequest(); });
        // The texts are collected here; OnSocketError reports them when the handshake fails.
        connect(tls, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            for (const QSslError& error : errors) {
                m_exchange->tlsErrors.append(error.errorString());
            }
        });
    }
    connect(socket, &QTcpSocket::connected, this, [this] { OnConnected(); });
    connect(socket, &QTcpSocket::readyRead, this, [this] { OnReadyRead(); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { OnClosed(); });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { OnSocketError(error); });

    // With a proxy, even https first connects in plain TCP; TLS starts in HeadDone once CONNECT
    // succeeded.
    if (x.proxy) {
        socket->connectToHost(x.proxy->host, x.proxy->port);
    } else if (tls) {
        tls->connectToHostEncrypted(QString::fromLatin1(x.address.host), x.address.port);
    } else {
        socket->connectToHost(QString::fromLatin1(x.address.host), x.address.port);
    }
}

void THttpCli::DropConnection() {
    if (!m_exchange || !m_exchange->socket) {
        return;
    }
    QTcpSocket* socket = std::exchange(m_exchange->socket, nullptr);
    // Disconnecting first keeps the signals abort emits from reaching OnClosed and OnSocketError;
    // deleteLater because this may run inside one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void THttpCli::OnConnected() {
    Exchange& x = *m_exchange;
    // connected here means the TCP connection to the proxy is up.
    if (x.ViaTunnel()) {
        const QByteArray authority = x.address.Authority();
        x.phase = Exchange::Phase::Tunnel;
        x.socket->write("CONNECT " + authority + " HTTP/1.0\r\nHost: " + authority + "\r\n\r\n");
    } else if (!x.address.tls) {
        SendRequest();
    }
    // A direct https connection sends its request once encrypted.
}

void THttpCli::SendRequest() {
    Exchange& x = *m_exchange;
    const HttpAddress& a = x.address;
    // Only plain http through a proxy uses the absolute form; inside a tunnel the server sees the
    // path alone.
    const bool absolute = x.proxy && !a.tls;
    QByteArray request = "GET " + (absolute ? a.AbsoluteForm() : a.path) + " HTTP/1.0\r\n";
    request += "Accept: " + HeaderValue(m_accept) + "\r\n";
    request += "User-Agent: " + HeaderValue(m_agent) + "\r\n";
    request += "Host: " + a.HostHeader() + "\r\n";
    if (m_noCache) {
        request += "Pragma: no-cache\r\n";
    }
    if (a.hasUser) {
        // Basic credentials are "user:password" in UTF-8, in base64: "a:b" becomes "YTpi".
        const QByteArray credentials = (a.user + u':' + a.password).toUtf8();
        request += "Authorization: Basic " + credentials.toBase64() + "\r\n";
    }
    request += "\r\n";
    // Set before writing, so that the reply's bytes go to the head reader.
    x.phase = Exchange::Phase::Head;
    x.socket->write(request);
}

void THttpCli::OnReadyRead() {
    // A redirection or Finish inside Process changes m_generation, which stops this loop before it
    // reads a socket that is no longer the exchange's.
    const quint64 generation = m_generation;
    while (Busy() && m_generation == generation && m_exchange->socket &&
           m_exchange->phase != Exchange::Phase::Connecting) {
        const qint64 n = m_exchange->socket->read(m_block.data(), m_block.size());
        // 0 means the buffer is empty; errors arrive through errorOccurred instead.
        if (n <= 0) {
            return;
        }
        if (!Process(m_block.constData(), n)) {
            return;
        }
    }
}

// Returns false when the exchange ended or moved to a new connection, telling the caller to stop
// reading.
bool THttpCli::Process(const char* data, qsizetype len) {
    qsizetype offset = 0;
    while (offset < len) {
        Exchange& x = *m_exchange;
        if (x.phase == Exchange::Phase::Body) {
            qsizetype take = len - offset;
            if (x.contentLength >= 0) {
                // With Content-Length 100, 90 bytes received and 30 left in the block, take is 10;
                // Finish follows and the rest is dropped.
                take = qMin<qint64>(take, x.contentLength - m_rcvdCount);
            }
            if (!DeliverBody(data + offset, take)) {
                return false;
            }
            if (x.contentLength >= 0 && m_rcvdCount >= x.contentLength) {
                Finish(m_statusCode, m_reasonPhrase);
                return false;
            }
            return true;
        }

        qsizetype used = 0;
        const HttpHeadReader::Step step = x.head.Feed(data + offset, len - offset, used);
        offset += used;
        switch (step) {
        case HttpHeadReader::Step::NeedMore:
            break;
        case HttpHeadReader::Step::Fault:
            Finish(ClientFailure, x.head.Fault());
            return false;
        case HttpHeadReader::Step::StatusLine:
            // A status of 400 or more ends the request at its status line, headers unread; this
            // also covers the proxy's answer to CONNECT.
            if (x.head.StatusCode() >= 400) {
                Finish(x.head.StatusCode(), QString::fromLatin1(x.head.ReasonPhrase()));
                return false;
            }
            // In Tunnel phase the proxy's status is not kept as the result.
            if (x.phase == Exchange::Phase::Head) {
                m_statusCode = x.head.StatusCode();
                m_reasonPhrase = QString::fromLatin1(x.head.ReasonPhrase());
            }
            break;
        case HttpHeadReader::Step::Done:
            if (!HeadDone()) {
                return false;
            }
            // HeadDone switches back to Connecting only after a successful CONNECT; bytes after
            // the proxy's head are not fed on.
            if (x.phase == Exchange::Phase::Connecting) {
                return false; // the TLS handshake in the tunnel takes over
            }
            break;
        }
    }
    return true;
}

// Returns false when the request ended or a new connection was started.
bool THttpCli::HeadDone() {
    Exchange& x = *m_exchange;
    const int status = x.head.StatusCode();
    if (x.phase == Exchange::Phase::Tunnel) {
        // Any 2xx is accepted; 1xx or 3xx from the proxy ends with the refusal text.
        if (status / 100 != 2) {
            Finish(ClientFailure, QStringLiteral("The proxy refused the connection: %1 %2")
                                      .arg(status)
                                      .arg(QString::fromLatin1(x.head.ReasonPhrase())));
            return false;
        }
        x.phase = Exchange::Phase::Connecting;
        x.head.Reset();
        // The cast holds: ViaTunnel requires address.tls, for which Connect created a QSslSocket.
        auto* tls = static_cast<QSslSocket*>(x.socket); // https only goes through a tunnel
        // The socket is connected to the proxy, so the certificate has to be checked against the
        // target host's name.
        tls->setPeerVerifyName(QString::fromLatin1(x.address.host));
        tls->startClientEncryption();
        return true;
    }
    if (status / 100 == 1) { // an interim answer: the real one follows
        // NextHead keeps counting the head size across interim heads, so repeated 1xx answers stay
        // within the 1 MiB limit.
        x.head.NextHead();
        return true;
    }
    const QByteArray location = x.head.Header("Location");
    // A 3xx without Location is taken as the final answer and its body is delivered.
    if (status / 100 == 3 && !location.isEmpty()) {
        Redirect(location);
        return false;
    }
    bool ok = false;
    const qint64 length = x.head.Header("Content-Length").toLongLong(&ok);
    // A missing, malformed or negative Content-Length gives -1, and the body then runs until the
    // close.
    x.contentLength = ok && length >= 0 ? length : -1;
    m_contentType = x.head.Header("Content-Type").trimmed();
    x.phase = Exchange::Phase::Body;
    // Content-Length 0 finishes at once instead of waiting for the server to close.
    if (x.contentLength == 0) {
        Finish(m_statusCode, m_reasonPhrase);
        return false;
    }
    return true;
}

void THttpCli::Redirect(const QByteArray& location) {
    Exchange& x = *m_exchange;
    if (++x.redirections > MaxRedirections) {
        Finish(ClientFailure, QStringLiteral("More than %1 redirections").arg(MaxRedirections));
        return;
    }
    QString reason;
    // A relative Location is resolved against the current address; the result must parse like the
    // first URL.
    const auto target = HttpAddress::Parse(x.address.Resolve(location), reason);
    if (!target) {
        Finish(ClientFailure, reason);
        return;
    }
    x.address = *target;
    // A new connection is opened even when the host stays the same.
    Connect();
}

bool THttpCli::DeliverBody(const char* data, qsizetype len) {
    if (len <= 0) {
        return true;
    }
    const quint64 generation = m_generation;
    // Counted before the signal, as handlers expect RcvdCount to include this block.
    m_rcvdCount += len;
    emit OnDocData(data, static_cast<int>(len));
    // A handler may Abort or start over; either changes m_generation, and the block is then not
    // written.
    if (!Busy() || m_generation != generation) {
        return false; // the handler ended the request
    }
    if (m_rcvdStream && !WriteBlock(*m_rcvdStream, data, len)) {
        Finish(
            ClientFailure,
            QStringLiteral("Cannot write the received data: %1").arg(m_rcvdStream->errorString()));
        return false;
    }
    return true;
}

void THttpCli::OnClosed() {
    // The socket is null after DropConnection, for instance when OnSocketError arrives after a
    // close already handled.
    if (!Busy() || !m_exchange->socket) {
        return;
    }
    // Whatever arrived before the close still counts.
    const quint64 generation = m_generation;
    // Draining the buffer can finish or redirect the request, hence the generation check after it.
    OnReadyRead();
    if (!Busy() || m_generation != generation) {
        return;
    }
    Exchange& x = *m_exchange;
    if (x.phase == Exchange::Phase::Body) {
        // Without Content-Length the close itself marks a complete body.
        if (x.contentLength >= 0 && m_rcvdCount < x.contentLength) {
            Finish(ClientFailure,
                   QStringLiteral("Connection closed before the whole document arrived"));
        } else {
            Finish(m_statusCode, m_reasonPhrase);
        }
    } else if (x.phase == Exchange::Phase::Head && x.head.HasStatus()) {
        // Reached only after the status line, which already stored the status and reason.
        Finish(m_statusCode, m_reasonPhrase); // a head cut short: no body
    } else {
        Finish(ClientFailure, QStringLiteral("Connection closed before the server answered"));
    }
}

void THttpCli::OnSocketError(QAbstractSocket::SocketError error) {
    if (!Busy()) {
        return;
    }
    Exchange& x = *m_exchange;
    // A remote close counts as a normal end unless TLS errors were collected, which then take the
    // TLS branch.
    if (error == QAbstractSocket::RemoteHostClosedError && x.tlsErrors.isEmpty()) {
        OnClosed();
    } else if (error == QAbstractSocket::HostNotFoundError) {
        Finish(ClientFailure, UnresolvedReason);
    } else if (!x.tlsErrors.isEmpty() || IsTlsError(error)) {
        // For handshake errors with nothing collected, the socket's own description is used.
        const QString detail = x.tlsErrors.isEmpty() ? x.socket->errorString()
                                                     : x.tlsErrors.join(QStringLiteral("; "));
        Finish(ClientFailure, QStringLiteral("TLS failure: %1").arg(detail));
    } else {
        Finish(
            ClientFailure,
            QStringLiteral("%1 (Error #%2)").arg(x.socket->errorString()).arg(ErrorNumber(error)));
    }
}

void THttpCli::Finish(int statusCode, const QString& reason) {
    m_statusCode = statusCode;
    m_reasonPhrase = Printable(reason);
    // Dropped before the reset, because DropConnection reads the socket from m_exchange.
    DropConnection();
    m_exchange.reset();
    // The new generation stops any read loop or body delivery still running below this call.
    ++m_generation;
    // Emitted before the loop quits, so handlers already see the final status and reason.
    emit OnRequestDone();
    if (m_waitLoop) {
        m_waitLoop->quit();
    }
}
