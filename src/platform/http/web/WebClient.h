// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/EHttpException.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class HttpClient;
class QIODevice;

// The program's HTTP client. The client itself (THttpCli, over Qt Network)
// lives in the web module, "parlavo-http.so" beside the program, which is
// loaded on the first Get, so that Qt Network and the libraries it brings
// stay out of the start. Settings made before then are handed on when the
// module is loaded.
//
// When the module cannot be loaded, Get fails like the client's own failures:
// status 404, and a reason that says the web module could not be loaded and
// why, in plain words ("... libQt6Network.so.6 could not be loaded. Install
// the libqt6network6 package."), also written to standard error.
class WebClient : public QObject {
    Q_OBJECT
public:
    // The module's file name, beside the program.
    static const QString ModuleName;

    // `modulePath` names the module to load; empty means ModuleName in the
    // program's folder (never one found on a search path).
    explicit WebClient(QString modulePath = {}, QObject* parent = nullptr);
    ~WebClient() override;

    void SetURL(const QString& url);
    void SetProxy(const QString& proxy);
    void SetProxyPort(const QString& port);
    // Where the body goes; the client does not own it.
    void SetRcvdStream(QIODevice* stream);
    // Authorities trusted for https in addition to the system's, as PEM.
    void SetCaCertificates(const QByteArray& pem);

    int StatusCode() const;
    QString ReasonPhrase() const;
    // The answer's Content-Type header, empty when it had none.
    QByteArray ContentType() const;
    qint64 RcvdCount() const;
    bool Busy() const;

    // As THttpCli::Get: raises EHttpException when the final status is 400
    // or more (also when the module cannot be loaded), and Failure when a
    // request is already running.
    void Get();
    // Ends a running request at once; does nothing when none runs.
    void Abort();

signals:
    void OnDocData(const char* buffer, int len);
    void OnRequestDone();

private:
    // The module's client, loaded when first needed; null when it cannot be.
    HttpClient* Client();

    QString m_modulePath;
    std::unique_ptr<HttpClient> m_client;
    QString m_url;
    QString m_proxy;
    QString m_proxyPort = QStringLiteral("80");
    QIODevice* m_rcvdStream = nullptr;
    QByteArray m_caCertificates;
    // The outcome of a Get that found no module.
    int m_statusCode = 0;
    QString m_reasonPhrase;
};
