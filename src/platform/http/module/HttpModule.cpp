// SPDX-License-Identifier: GPL-3.0-or-later
// The web module: THttpCli handed out through HttpClient.
#include "platform/base/ModuleContract.h"
#include "platform/http/THttpCli.h"
#include "platform/http/web/HttpClient.h"

#include <QSslCertificate>

namespace {

class ModuleClient final : public HttpClient {
public:
    ModuleClient() {
        QObject::connect(&m_client, &THttpCli::OnDocData, &m_client,
                         [this](const char* buffer, int len) {
                             if (m_docData)
                                 m_docData(buffer, len);
                         });
        QObject::connect(&m_client, &THttpCli::OnRequestDone, &m_client, [this] {
            if (m_requestDone)
                m_requestDone();
        });
    }

    // Each method is noexcept; the forwarding calls raise nothing themselves, and only Get needs
    // to catch.
    void SetURL(const QString& url) noexcept override { m_client.SetURL(url); }
    void SetProxy(const QString& proxy) noexcept override { m_client.SetProxy(proxy); }
    void SetProxyPort(const QString& port) noexcept override { m_client.SetProxyPort(port); }
    void SetRcvdStream(QIODevice* stream) noexcept override { m_client.SetRcvdStream(stream); }
    void SetCaCertificates(const QByteArray& pem) noexcept override {
        m_client.SetCaCertificates(QSslCertificate::fromData(pem, QSsl::Pem));
    }
    void SetEvents(std::function<void(const char*, int)> docData,
                   std::function<void()> requestDone) noexcept override {
        m_docData = std::move(docData);
        m_requestDone = std::move(requestDone);
    }

    int StatusCode() const noexcept override { return m_client.StatusCode(); }
    QString ReasonPhrase() const noexcept override { return m_client.ReasonPhrase(); }
    // Forwards the last Content-Type, trimmed in HeadDone and empty when the answer gave none.
    QByteArray ContentType() const noexcept override { return m_client.ContentType(); }
    qint64 RcvdCount() const noexcept override { return m_client.RcvdCount(); }
    bool Busy() const noexcept override { return m_client.Busy(); }

    // Every exception that THttpCli::Get raises is turned into an Outcome here; any other type
    // leaving this noexcept method would call std::terminate.
    Outcome Get(QString& failure) noexcept override {
        try {
            m_client.Get();
            return Outcome::Done;
        } catch (const EHttpException&) {
            // The status and reason stay readable through StatusCode and ReasonPhrase, so
            // `failure` is left untouched.
            return Outcome::HttpError;
        } catch (const Failure& f) {
            failure = f.message();
            return Outcome::Failed;
        } catch (const std::exception& e) {
            // what() gives 8-bit text in the local encoding, so it is decoded with fromLocal8Bit.
            failure = QString::fromLocal8Bit(e.what());
            return Outcome::Failed;
        }
    }
    void Abort() noexcept override { m_client.Abort(); }

private:
    THttpCli m_client;
    std::function<void(const char*, int)> m_docData;
    std::function<void()> m_requestDone;
};

void* MakeClient() noexcept {
    try {
        // The cast to HttpClient happens before the conversion to void*, so the receiver must cast
        // the pointer back to HttpClient*, not to ModuleClient*; any exception, such as
        // std::bad_alloc, yields null instead.
        return static_cast<HttpClient*>(new ModuleClient);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

// The module's one entry: a new client the caller owns.
PV_MODULE(HttpClient, MakeClient)
