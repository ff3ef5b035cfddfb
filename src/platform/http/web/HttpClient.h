// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QIODevice;

// The HTTP client as the web module ("parlavo-http.so" beside the program)
// hands it out: THttpCli behind a plain interface, so that the program itself
// needs nothing of Qt Network. The module's factory (ModuleContract.h)
// returns a new client that the caller owns.
//
// Nothing raised crosses the module's edge: every method is noexcept, and
// Get reports its outcome.
class HttpClient {
public:
    static constexpr char kModuleInterface[] = "parlavo.http-client";
    static constexpr std::uint32_t kModuleVersion = 2;

    enum class Outcome {
        Done,      // the document arrived
        HttpError, // status 400 or more: StatusCode and ReasonPhrase tell
        Failed,    // the request could not start: the message tells why
    };

    HttpClient() = default;
    virtual ~HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    virtual void SetURL(const QString& url) noexcept = 0;
    virtual void SetProxy(const QString& proxy) noexcept = 0;
    virtual void SetProxyPort(const QString& port) noexcept = 0;
    virtual void SetRcvdStream(QIODevice* stream) noexcept = 0;
    // Authorities trusted for https in addition to the system's, as PEM.
    virtual void SetCaCertificates(const QByteArray& pem) noexcept = 0;
    // Called for each block of body data (RcvdCount already includes it),
    // and when a request has ended.
    virtual void SetEvents(std::function<void(const char*, int)> docData,
                           std::function<void()> requestDone) noexcept = 0;

    virtual int StatusCode() const noexcept = 0;
    virtual QString ReasonPhrase() const noexcept = 0;
    // The answer's Content-Type header, empty when it had none.
    virtual QByteArray ContentType() const noexcept = 0;
    virtual qint64 RcvdCount() const noexcept = 0;
    virtual bool Busy() const noexcept = 0;

    // Fetches URL, running the thread's events meanwhile; on Failed,
    // `failure` holds the message.
    virtual Outcome Get(QString& failure) noexcept = 0;
    virtual void Abort() noexcept = 0;
};
