// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

class QTcpSocket;

// A web server on 127.0.0.1 that answers each request with a scripted reply
// chosen by the request target (the second word of the request line), and
// records the raw requests it got. Runs on the test's thread: it serves while
// the client's blocking GET runs the thread's events.
class ScriptedServer : public QTcpServer {
    Q_OBJECT
public:
    struct Reply {
        QList<QByteArray> parts; // sent in order; none: close at once
        bool paced = false;      // parts after the first wait for Release()
        bool stayOpen = false;   // keep the connection open after the last part
    };

    ScriptedServer();

    void SetReply(const QByteArray& target, const Reply& reply) { m_replies[target] = reply; }
    // Connections are TLS with this certificate and key.
    void SetTls(const QSslCertificate& certificate, const QSslKey& key);
    // Acts as a proxy that accepts CONNECT and then speaks TLS itself with
    // this certificate and key, as if it were the server behind the tunnel.
    void SetTunnel(const QSslCertificate& certificate, const QSslKey& key);

    QString Url(const QString& path) const;
    const QList<QByteArray>& Requests() const { return m_requests; }
    QList<QByteArray> Targets() const;

public slots:
    // Sends the next part of the current paced reply; after the last one the
    // connection closes (unless it stays open).
    void Release();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void OnRequestBytes(QTcpSocket* socket, QByteArray* buffer);
    void SendNext();

    QHash<QByteArray, Reply> m_replies;
    QList<QByteArray> m_requests;
    QSslCertificate m_certificate;
    QSslKey m_key;
    bool m_tunnel = false;
    QPointer<QTcpSocket> m_current;
    Reply m_reply;
    qsizetype m_next = 0;
};
