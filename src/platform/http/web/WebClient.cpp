// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/web/WebClient.h"

#include "platform/base/ProgramModule.h"
#include "platform/http/web/HttpClient.h"

namespace {

// The status of the client's own failures.
constexpr int ClientFailure = 404;

} // namespace

// Used only when the constructor was given an empty module path; Client() then asks ProgramModule
// for this name in the program's folder.
const QString WebClient::ModuleName = QStringLiteral("parlavo-http.so");

WebClient::WebClient(QString modulePath, QObject* parent)
    : QObject(parent), m_modulePath(std::move(modulePath)) {}

WebClient::~WebClient() {
    // The module stays loaded: its client goes first, through its own code.
    m_client.reset();
}

// Each setter keeps its value so that Client() can hand it on when the module loads later, and
// forwards it at once when the client already exists.
void WebClient::SetURL(const QString& url) {
    m_url = url;
    if (m_client)
        m_client->SetURL(url);
}

void WebClient::SetProxy(const QString& proxy) {
    m_proxy = proxy;
    if (m_client)
        m_client->SetProxy(proxy);
}

void WebClient::SetProxyPort(const QString& port) {
    m_proxyPort = port;
    if (m_client)
        m_client->SetProxyPort(port);
}

void WebClient::SetRcvdStream(QIODevice* stream) {
    m_rcvdStream = stream;
    if (m_client)
        m_client->SetRcvdStream(stream);
}

void WebClient::SetCaCertificates(const QByteArray& pem) {
    m_caCertificates = pem;
    if (m_client)
        m_client->SetCaCertificates(pem);
}

// Until the client exists, this is 0, or 404 after a Get that could not load the module.
int WebClient::StatusCode() const {
    return m_client ? m_client->StatusCode() : m_statusCode;
}

QByteArray WebClient::ContentType() const {
    return m_client ? m_client->ContentType() : QByteArray();
}

QString WebClient::ReasonPhrase() const {
    return m_client ? m_client->ReasonPhrase() : m_reasonPhrase;
}

qint64 WebClient::RcvdCount() const {
    return m_client ? m_client->RcvdCount() : 0;
}

// False until the module is loaded, since nothing can be running before then.
bool WebClient::Busy() const {
    return m_client && m_client->Busy();
}

// When loading fails, m_client stays null, so the next call tries to load the module again.
HttpClient* WebClient::Client() {
    if (m_client)
        return m_client.get();
    const QString path = m_modulePath.isEmpty() ? ProgramModule::PathOf(ModuleName) : m_modulePath;
    QString unavailable;
    m_client.reset(ProgramModule::Load<HttpClient>(
        path, QStringLiteral("The web module cannot be loaded"), &unavailable));
    // The loader's message becomes the reason phrase that Get reports with status 404.
    if (!m_client) {
        m_statusCode = ClientFailure;
        m_reasonPhrase = unavailable;
        return nullptr;
    }
    // The stored settings are replayed before the client is returned, so the first Get already
    // sees them.
    m_client->SetURL(m_url);
    m_client->SetProxy(m_proxy);
    m_client->SetProxyPort(m_proxyPort);
    m_client->SetRcvdStream(m_rcvdStream);
    m_client->SetCaCertificates(m_caCertificates);
    // Both callbacks capture this; they cannot outlive it because this object owns the client and
    // resets it in its destructor.
    m_client->SetEvents([this](const char* buffer, int len) { emit OnDocData(buffer, len); },
                        [this] { emit OnRequestDone(); });
    return m_client.get();
}

void WebClient::Get() {
    HttpClient* client = Client();
    if (!client) {
        // Listeners waiting for the end of a request still get it when no request could start.
        emit OnRequestDone();
        throw EHttpException(m_statusCode, m_reasonPhrase);
    }
    QString failure;
    switch (client->Get(failure)) {
    case HttpClient::Outcome::Done:
        return;
    case HttpClient::Outcome::HttpError:
        throw EHttpException(client->StatusCode(), client->ReasonPhrase());
    case HttpClient::Outcome::Failed:
        break;
    }
    // Only the Failed outcome reaches this point, carrying the message the client wrote into
    // `failure`.
    throw Failure(failure);
}

// Before the module is loaded there is nothing to end.
void WebClient::Abort() {
    if (m_client)
        m_client->Abort();
}
