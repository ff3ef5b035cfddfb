// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/Failure.h"
#include "platform/http/EHttpException.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <memory>

class QEventLoop;
class QIODevice;

// An HTTP/1.0 client that fetches one document with GET, directly or through
// a proxy, and streams the response body into a device of the caller.
//
// The request it sends is fixed: the request line, then only Accept,
// User-Agent, Host (the host name without port, also through a proxy),
// "Pragma: no-cache" when NoCache is set, and "Authorization: Basic" when the
// address carries a user. Redirections are followed (at most 20); only the
// body of the last response reaches the receive stream. A status of 400 or
// more ends the request as soon as the status line has arrived. The body is
// read until the server closes the connection (or until Content-Length bytes
// have arrived, when the server gives one).
//
// "https://" addresses are fetched over TLS with the server's certificate
// verified (through a proxy, in a CONNECT tunnel).
//
// The client's own failures set status 404 and one of these reasons:
//   "can't resolve hostname to IP address"
//   "<socket error description> (Error #<errno>)"    connection failures
//   "Connection aborted on request"                  Abort
//   "No port given for the proxy <host>"             proxy without a port
//   "Invalid proxy port <text>"
//   "Unsupported address <url>"                      not http:// or https://
//   "Invalid address <url>"
//   "The proxy refused the connection: <status> <reason>"
//        a proxy answering CONNECT with neither success nor an error status
//        (an error status of the proxy ends the request like a server's)
//   "TLS failure: <TLS error descriptions>"
//   "More than 20 redirections"
//   "Status line or header line longer than 64 KiB"
//   "Response header larger than 1 MiB"
//   "Malformed status line: <line, shortened>"
//   "Connection closed before the server answered"
//   "Connection closed before the whole document arrived"
//   "Cannot write the received data: <device error>"
//
// Everything runs on the thread that owns the client; it starts no thread.
class THttpCli : public QObject {
    Q_OBJECT
public:
    explicit THttpCli(QObject* parent = nullptr);
    ~THttpCli() override;

    // The address to fetch: http://[user[:password]@]host[:port][/path].
    QString URL() const { return m_url; }
    void SetURL(const QString& url) { m_url = url; }
    // Proxy host, optionally "host:port"; empty for a direct connection.
    QString Proxy() const { return m_proxy; }
    void SetProxy(const QString& proxy) { m_proxy = proxy; }
    // Proxy port, used when Proxy names none.
    QString ProxyPort() const { return m_proxyPort; }
    void SetProxyPort(const QString& port) { m_proxyPort = port; }
    QString Agent() const { return m_agent; }
    void SetAgent(const QString& agent) { m_agent = agent; }
    QString Accept() const { return m_accept; }
    void SetAccept(const QString& accept) { m_accept = accept; }
    bool NoCache() const { return m_noCache; }
    void SetNoCache(bool noCache) { m_noCache = noCache; }

    // Where the body goes, block by block (appended at the device's current
    // position). The client does not own it; null discards the body.
    QIODevice* RcvdStream() const { return m_rcvdStream; }
    void SetRcvdStream(QIODevice* stream) { m_rcvdStream = stream; }

    // Authorities trusted for https in addition to the system's.
    void SetCaCertificates(const QList<QSslCertificate>& certificates);

    // Results of the last request.
    int StatusCode() const { return m_statusCode; }
    QString ReasonPhrase() const { return m_reasonPhrase; }
    // The final answer's Content-Type header ("text/html; charset=utf-8"),
    // empty when it had none.
    QByteArray ContentType() const { return m_contentType; }
    // Body bytes received so far in this request.
    qint64 RcvdCount() const { return m_rcvdCount; }

    // True while a request runs.
    bool Busy() const;

    // Fetches URL and returns once the client is idle again, running the
    // thread's events meanwhile. Raises EHttpException when the final status
    // is 400 or more, and Failure when a request is already running.
    void Get();

    // Ends a running request at once (status 404, "Connection aborted on
    // request"). An idle client holds no connection: then it does nothing.
    void Abort();

signals:
    // A block of body data arrived: RcvdCount already includes it, and it is
    // written to the receive stream after this returns.
    void OnDocData(const char* buffer, int len);
    // The request ended (after success or failure).
    void OnRequestDone();

private:
    class Exchange;
    void Connect();
    void DropConnection();
    void OnConnected();
    void SendRequest();
    void OnReadyRead();
    bool Process(const char* data, qsizetype len);
    bool HeadDone();
    void Redirect(const QByteArray& location);
    bool DeliverBody(const char* data, qsizetype len);
    void OnClosed();
    void OnSocketError(QAbstractSocket::SocketError error);
    void Finish(int statusCode, const QString& reason);

    QString m_url;
    QString m_proxy;
    QString m_proxyPort = QStringLiteral("80");
    QString m_agent = QStringLiteral("Mozilla/3.0 (compatible)");
    QString m_accept = QStringLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    bool m_noCache = false;
    QIODevice* m_rcvdStream = nullptr;
    QList<QSslCertificate> m_caCertificates;

    int m_statusCode = 0;
    QString m_reasonPhrase;
    QByteArray m_contentType;
    qint64 m_rcvdCount = 0;

    std::unique_ptr<Exchange> m_exchange;
    quint64 m_generation = 0; // changes with every request, connection and end
    QByteArray m_block;       // one block read from the connection
    QEventLoop* m_waitLoop = nullptr;
    std::shared_ptr<bool> m_alive;
};
