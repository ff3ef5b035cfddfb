// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// The HTTP client as the web module ("parlavo-http.so" beside the program)
// hands it out: THttpCli behind a plain interface, so that the program itself
// needs nothing of Qt Network. The module's one entry point,
// HttpClient::EntryPoint, returns a new client that the caller owns.
//
// Nothing raised crosses the module's edge: Get reports its outcome.
class HttpClient {
public:
    using Entry = HttpClient* (*)();
    static constexpr const char* EntryPoint = "pvNewHttpClient";

    enum class Outcome {
        Done,      // the document arrived
        HttpError, // status 400 or more: StatusCode and ReasonPhrase tell
        Failed,    // the request could not start: the message tells why
    };

    HttpClient() = default;
    virtual ~HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    virtual void SetURL(const QString& url) = 0;
    virtual void SetProxy(const QString& proxy) = 0;
    virtual void SetProxyPort(const QString& port) = 0;
    virtual void SetRcvdStream(QIODevice* stream) = 0;
    // Authorities trusted for https in addition to the system's, as PEM.
    virtual void SetCaCertificates(const QByteArray& pem) = 0;
    // Called for each block of body data (RcvdCount already includes it),
    // and when a request has ended.
    virtual void SetEvents(std::function<void(const char*, int)> docData,
                           std::function<void()> requestDone) = 0;

    virtual int StatusCode() const = 0;
    virtual QString ReasonPhrase() const = 0;
    virtual qint64 RcvdCount() const = 0;
    virtual bool Busy() const = 0;

    // Fetches URL, running the thread's events meanwhile; on Failed,
    // `failure` holds the message.
    virtual Outcome Get(QString& failure) = 0;
    virtual void Abort() = 0;
};
