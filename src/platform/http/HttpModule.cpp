// SPDX-License-Identifier: GPL-3.0-or-later
// The web module: THttpCli handed out through HttpClient.
#include "platform/http/HttpClient.h"
#include "platform/http/THttpCli.h"

#include <QSslCertificate>

namespace {

// Adapts THttpCli to HttpClient: each setter and result forwards to m_client, and the client's two
// signals are relayed to the callbacks given to SetEvents.
class ModuleClient final : public HttpClient {
public:
    ModuleClient() {
        // m_client is both sender and context object, so Qt drops these connections when m_client
        // is destroyed together with this object.
        QObject::connect(&m_client, &THttpCli::OnDocData, &m_client,
                         [this](const char* buffer, int len) {
                             // An empty std::function is skipped, so a signal before SetEvents, or
                             // after SetEvents with empty functions, is dropped.
                             if (m_docData)
                                 m_docData(buffer, len);
                         });
        QObject::connect(&m_client, &THttpCli::OnRequestDone, &m_client, [this] {
            if (m_requestDone)
                m_requestDone();
        });
    }

    void SetURL(const QString& url) override { m_client.SetURL(url); }
    void SetProxy(const QString& proxy) override { m_client.SetProxy(proxy); }
    void SetProxyPort(const QString& port) override { m_client.SetProxyPort(port); }
    void SetRcvdStream(QIODevice* stream) override { m_client.SetRcvdStream(stream); }
    void SetCaCertificates(const QByteArray& pem) override {
        // fromData returns only the certificates it could parse; an empty list makes Connect keep
        // the system's authorities alone.
        m_client.SetCaCertificates(QSslCertificate::fromData(pem, QSsl::Pem));
    }
    void SetEvents(std::function<void(const char*, int)> docData,
                   std::function<void()> requestDone) override {
        m_docData = std::move(docData);
        m_requestDone = std::move(requestDone);
    }

    int StatusCode() const override { return m_client.StatusCode(); }
    QString ReasonPhrase() const override { return m_client.ReasonPhrase(); }
    qint64 RcvdCount() const override { return m_client.RcvdCount(); }
    bool Busy() const override { return m_client.Busy(); }

    // EHttpException leaves the status and reason in StatusCode and ReasonPhrase, so only a
    // Failure's text goes into `failure`.
    Outcome Get(QString& failure) override {
        try {
            m_client.Get();
            return Outcome::Done;
        } catch (const EHttpException&) {
            return Outcome::HttpError;
        } catch (const Failure& f) {
            failure = f.message();
            return Outcome::Failed;
        }
    }
    void Abort() override { m_client.Abort(); }

private:
    THttpCli m_client;
    std::function<void(const char*, int)> m_docData;
    std::function<void()> m_requestDone;
};

} // namespace

// The module's one entry, found by name: a new client the caller owns.
extern "C" Q_DECL_EXPORT HttpClient* pvNewHttpClient() {
    return new ModuleClient;
}
