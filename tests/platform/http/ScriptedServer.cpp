// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedServer.h"

#include <QSslSocket>
#include <memory>

ScriptedServer::ScriptedServer() {
    listen(QHostAddress::LocalHost, 0);
}

void ScriptedServer::SetTls(const QSslCertificate& certificate, const QSslKey& key) {
    m_certificate = certificate;
    m_key = key;
}

void ScriptedServer::SetTunnel(const QSslCertificate& certificate, const QSslKey& key) {
    SetTls(certificate, key);
    m_tunnel = true;
}

QString ScriptedServer::Url(const QString& path) const {
    const QString scheme =
        m_certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https");
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(serverPort()).arg(path);
}

QList<QByteArray> ScriptedServer::Targets() const {
    QList<QByteArray> targets;
    for (const QByteArray& request : m_requests) {
        targets.append(request.split(' ').value(1));
    }
    return targets;
}

void ScriptedServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this,
            [this, socket, buffer] { OnRequestBytes(socket, buffer.get()); });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    if (!m_certificate.isNull() && !m_tunnel) {
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->startServerEncryption();
    }
}

void ScriptedServer::OnRequestBytes(QTcpSocket* socket, QByteArray* buffer) {
    if (buffer->contains("\r\n\r\n")) {
        socket->readAll(); // one request per connection
        return;
    }
    buffer->append(socket->readAll());
    if (!buffer->contains("\r\n\r\n")) {
        return;
    }
    m_requests.append(*buffer);
    if (m_tunnel && buffer->startsWith("CONNECT ")) {
        buffer->clear();
        socket->write("HTTP/1.0 200 Connection established\r\n\r\n");
        auto* tls = static_cast<QSslSocket*>(socket);
        tls->setLocalCertificate(m_certificate);
        tls->setPrivateKey(m_key);
        tls->startServerEncryption();
        return;
    }
    const QByteArray target = buffer->split(' ').value(1);
    m_current = socket;
    m_reply = m_replies.value(target, Reply{{"HTTP/1.0 404 Not Found\r\n\r\n"}});
    m_next = 0;
    SendNext();
    while (!m_reply.paced && m_next > 0 && m_next < m_reply.parts.size()) {
        SendNext();
    }
}

void ScriptedServer::Release() {
    SendNext();
}

void ScriptedServer::SendNext() {
    if (!m_current) {
        return;
    }
    if (m_next < m_reply.parts.size()) {
        m_current->write(m_reply.parts[m_next++]);
    }
    if (m_next >= m_reply.parts.size() && !m_reply.stayOpen) {
        m_current->disconnectFromHost();
        m_current = nullptr;
    }
}
