// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedServer.h"
#include "platform/http/THttpCli.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Accept = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n";
const QByteArray Agent = "User-Agent: Mozilla/3.0 (compatible)\r\n";

// How a blocking GET ended.
struct Outcome {
    bool raised = false;
    int status = 0;
    QString reason;
};

// Runs the blocking GET. A watchdog aborts a request that would otherwise
// hang the suite; the tests never rely on it.
Outcome Fetch(THttpCli& client) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &client, [&client] {
        qWarning("watchdog: aborting a request that did not end");
        client.Abort();
    });
    watchdog.start(20000);
    Outcome outcome;
    try {
        client.Get();
    } catch (const EHttpException& e) {
        outcome.raised = true;
        outcome.status = e.StatusCode();
        outcome.reason = e.ReasonPhrase();
        // The exception and the client's results agree.
        if (e.StatusCode() != client.StatusCode() || e.ReasonPhrase() != client.ReasonPhrase()) {
            outcome.reason = QStringLiteral("exception and results differ");
        }
    }
    if (!outcome.raised) {
        outcome.status = client.StatusCode();
        outcome.reason = client.ReasonPhrase();
    }
    return outcome;
}

QByteArray Ok(const QByteArray& body) {
    return "HTTP/1.0 200 OK\r\n\r\n" + body;
}

QByteArray Redirect(int status, const QByteArray& location) {
    return "HTTP/1.0 " + QByteArray::number(status) + " Moved\r\nLocation: " + location +
           "\r\nContent-Type: text/html\r\n\r\n<a>moved</a>";
}

} // namespace

class TestHttpCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sendsExactlyTheRequest_data();
    void sendsExactlyTheRequest();
    void streamsTheBodyBlockByBlock_data();
    void streamsTheBodyBlockByBlock();
    void errorStatusEndsAtTheStatusLine_data();
    void errorStatusEndsAtTheStatusLine();
    void followsRedirectionsKeepingOnlyTheLastBody();
    void redirectionsAreLimited_data();
    void redirectionsAreLimited();
    void abortEndsAWaitingGet_data();
    void abortEndsAWaitingGet();
    void fullDiskFails();
    void fullDiskGivesTheSystemsReason();
    void hostileOrBrokenResponsesFail_data();
    void hostileOrBrokenResponsesFail();
    void connectionFailures_data();
    void connectionFailures();
    void httpsVerifiesTheCertificate();
    void httpsThroughAProxyTunnel();

private:
    QTemporaryDir m_tlsDir;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

void TestHttpCli::initTestCase() {
    // A fresh key and certificate for 127.0.0.1, made for this run only.
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty() || !QSslSocket::supportsSsl()) {
        return;
    }
    const QString key = m_tlsDir.filePath(QStringLiteral("key.pem"));
    const QString cert = m_tlsDir.filePath(QStringLiteral("cert.pem"));
    QProcess process;
    process.start(openssl,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
                   key, u"-out"_s, cert, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s,
                   u"-addext"_s, u"subjectAltName=IP:127.0.0.1,DNS:localhost"_s});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return;
    }
    QFile keyFile(key);
    QFile certFile(cert);
    if (keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly)) {
        m_key = QSslKey(&keyFile, QSsl::Rsa);
        m_certificate = QSslCertificate(&certFile);
    }
}

void TestHttpCli::sendsExactlyTheRequest_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("proxyPort");
    QTest::addColumn<bool>("noCache");
    QTest::addColumn<QByteArray>("request");

    // PORT stands for the scripted server's port.
    QTest::newRow("address without path")
        << "http://127.0.0.1:PORT"
        << ""
        << "80" << false << "GET / HTTP/1.0\r\n" + Accept + Agent + "Host: 127.0.0.1\r\n\r\n";
    QTest::newRow("path and query, fragment dropped")
        << "http://127.0.0.1:PORT/dir/doc.rtf?a=1&b=2#top"
        << ""
        << "" << false
        << "GET /dir/doc.rtf?a=1&b=2 HTTP/1.0\r\n" + Accept + Agent + "Host: 127.0.0.1\r\n\r\n";
    QTest::newRow("capitals kept in the path")
        << "HTTP://127.0.0.1:PORT/Doc.TXT"
        << ""
        << "" << false << "GET /Doc.TXT HTTP/1.0\r\n" + Accept + Agent + "Host: 127.0.0.1\r\n\r\n";
    QTest::newRow("spaces and line breaks in the path are encoded")
        << "http://127.0.0.1:PORT/my doc\r\nX-Evil: 1"
        << ""
        << "" << false
        << "GET /my%20doc%0D%0AX-Evil:%201 HTTP/1.0\r\n" + Accept + Agent +
               "Host: 127.0.0.1\r\n\r\n";
    QTest::newRow("user in the address")
        << "http://joe:s3cret@127.0.0.1:PORT/private.txt"
        << ""
        << "" << false
        << "GET /private.txt HTTP/1.0\r\n" + Accept + Agent +
               "Host: 127.0.0.1\r\nAuthorization: Basic am9lOnMzY3JldA==\r\n\r\n";
    QTest::newRow("user without password")
        << "http://joe@127.0.0.1:PORT/"
        << ""
        << "" << false
        << "GET / HTTP/1.0\r\n" + Accept + Agent +
               "Host: 127.0.0.1\r\nAuthorization: Basic am9lOg==\r\n\r\n";
    QTest::newRow("no cache") << "http://127.0.0.1:PORT/"
                              << ""
                              << "" << true
                              << "GET / HTTP/1.0\r\n" + Accept + Agent +
                                     "Host: 127.0.0.1\r\nPragma: no-cache\r\n\r\n";
    QTest::newRow("proxy port from the port field")
        << "http://www.example.invalid/doc.rtf"
        << "127.0.0.1"
        << "PORT" << false
        << "GET http://www.example.invalid/doc.rtf HTTP/1.0\r\n" + Accept + Agent +
               "Host: www.example.invalid\r\n\r\n";
    QTest::newRow("proxy port from the host field wins")
        << "http://www.example.invalid:8080/doc.rtf"
        << "127.0.0.1:PORT"
        << "1" << false
        << "GET http://www.example.invalid:8080/doc.rtf HTTP/1.0\r\n" + Accept + Agent +
               "Host: www.example.invalid\r\n\r\n";
    QTest::newRow("proxy, IPv6 address") << "http://[2001:db8::1]:8080/x"
                                         << "127.0.0.1"
                                         << "PORT" << false
                                         << "GET http://[2001:db8::1]:8080/x HTTP/1.0\r\n" +
                                                Accept + Agent + "Host: [2001:db8::1]\r\n\r\n";
    QTest::newRow("proxy, user in the address")
        << "http://ann:pw@www.example.invalid"
        << "127.0.0.1"
        << "PORT" << false
        << "GET http://www.example.invalid/ HTTP/1.0\r\n" + Accept + Agent +
               "Host: www.example.invalid\r\nAuthorization: Basic YW5uOnB3\r\n\r\n";
}

void TestHttpCli::sendsExactlyTheRequest() {
    QFETCH(QString, url);
    QFETCH(QString, proxy);
    QFETCH(QString, proxyPort);
    QFETCH(bool, noCache);
    QFETCH(QByteArray, request);

    ScriptedServer server;
    const QString port = QString::number(server.serverPort());
    const QByteArray target = request.split(' ').value(1);
    server.SetReply(target, {{Ok("fine")}});

    THttpCli client;
    client.SetURL(url.replace(QLatin1String("PORT"), port));
    client.SetProxy(proxy.replace(QLatin1String("PORT"), port));
    client.SetProxyPort(proxyPort.replace(QLatin1String("PORT"), port));
    client.SetNoCache(noCache);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    client.SetRcvdStream(&stream);
    const Outcome outcome = Fetch(client);

    QCOMPARE(server.Requests(), QList<QByteArray>{request});
    QCOMPARE(outcome.raised, false);
    QCOMPARE(outcome.status, 200);
    QCOMPARE(outcome.reason, QStringLiteral("OK"));
    QCOMPARE(stream.data(), QByteArray("fine"));
    QVERIFY(!client.Busy());
}

void TestHttpCli::streamsTheBodyBlockByBlock_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QList<QByteArray>>("blocks");
    QTest::addColumn<bool>("stayOpen");

    const QList<QByteArray> blocks{"alpha ", "beta ", "gamma"};
    QTest::newRow("body until the server closes")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n") << blocks << false;
    // A server that keeps the connection open after Content-Length bytes
    // does not keep the client waiting.
    QTest::newRow("body of Content-Length, connection left open")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 16\r\n\r\n") << blocks << true;
    QTest::newRow("interim answer before the real one")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\n\r\n") << blocks << false;
    QTest::newRow("empty body") << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/rtf\r\n\r\n")
                                << QList<QByteArray>{} << false;
    QTest::newRow("head in LF-only lines")
        << QByteArray("HTTP/1.0 200 OK\nServer: old\n\n") << blocks << false;
}

void TestHttpCli::streamsTheBodyBlockByBlock() {
    QFETCH(QByteArray, head);
    QFETCH(QList<QByteArray>, blocks);
    QFETCH(bool, stayOpen);

    ScriptedServer server;
    // Each block goes out once the client has reported the previous one.
    ScriptedServer::Reply reply{{head + blocks.value(0)}, true, stayOpen};
    for (qsizetype i = 1; i < blocks.size(); ++i) {
        reply.parts.append(blocks[i]);
    }
    server.SetReply("/doc.txt", reply);

    THttpCli client;
    client.SetURL(server.Url(QStringLiteral("/doc.txt")));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    client.SetRcvdStream(&stream);

    QList<qint64> counts;
    QList<QByteArray> reported;
    QList<qint64> streamSizeAtReport;
    int done = 0;
    connect(&client, &THttpCli::OnDocData, &server, [&](const char* buffer, int len) {
        counts.append(client.RcvdCount());
        reported.append(QByteArray(buffer, len));
        streamSizeAtReport.append(stream.size());
        server.Release();
    });
    connect(&client, &THttpCli::OnRequestDone, this, [&] { ++done; });
    const Outcome outcome = Fetch(client);

    QCOMPARE(outcome.raised, false);
    QCOMPARE(outcome.status, 200);
    QCOMPARE(reported, blocks);
    QList<qint64> expectedCounts;
    QList<qint64> expectedStreamSizes;
    qint64 total = 0;
    for (const QByteArray& block : blocks) {
        expectedStreamSizes.append(total); // reported before it is written
        total += block.size();
        expectedCounts.append(total); // counted before it is reported
    }
    QCOMPARE(counts, expectedCounts);
    QCOMPARE(streamSizeAtReport, expectedStreamSizes);
    QCOMPARE(stream.data(), blocks.join());
    QCOMPARE(client.RcvdCount(), total);
    QCOMPARE(done, 1);
}

void TestHttpCli::errorStatusEndsAtTheStatusLine_data() {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");

    QTest::newRow("404 with a body")
        << QByteArray("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<h1>gone</h1>")
        << 404 << "Not Found";
    QTest::newRow("500, nothing after the status line")
        << QByteArray("HTTP/1.1 500 Internal Server Error\r\n") << 500 << "Internal Server Error";
    QTest::newRow("401 without a reason") << QByteArray("HTTP/1.0 401\r\n\r\nlogin") << 401 << "";
}

void TestHttpCli::errorStatusEndsAtTheStatusLine() {
    QFETCH(QByteArray, response);
    QFETCH(int, status);
    QFETCH(QString, reason);

    ScriptedServer server;
    // The server never closes: the client must stop on the status line alone.
    server.SetReply("/missing", {{response}, false, true});
    THttpCli client;
    client.SetURL(server.Url(QStringLiteral("/missing")));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    client.SetRcvdStream(&stream);
    int reports = 0;
    connect(&client, &THttpCli::OnDocData, this, [&] { ++reports; });
    const Outcome outcome = Fetch(client);

    QCOMPARE(outcome.raised, true);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.reason, reason);
    QCOMPARE(stream.data(), QByteArray());
    QCOMPARE(reports, 0);
    QCOMPARE(client.RcvdCount(), 0);
}

void TestHttpCli::followsRedirectionsKeepingOnlyTheLastBody() {
    ScriptedServer server;
    ScriptedServer other;
    server.SetReply("/start", {{Redirect(301, other.Url(QStringLiteral("/dir/sub/a")).toUtf8())}});
    other.SetReply("/dir/sub/a", {{Redirect(302, "../b")}});
    other.SetReply("/dir/b", {{Redirect(303, "/c?x=1")}});
    other.SetReply("/c?x=1", {{Redirect(307, "d")}});
    other.SetReply("/d", {{"HTTP/1.0 200 Found it\r\nContent-Type:  text/plain; charset=utf-8 "
                           "\r\n\r\nthe document"}});

    THttpCli client;
    client.SetURL(server.Url(QStringLiteral("/start")));
    QFile file(QDir(m_tlsDir.path()).filePath(QStringLiteral("received.pvs")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    client.SetRcvdStream(&file);
    const Outcome outcome = Fetch(client);
    file.close();

    QCOMPARE(outcome.raised, false);
    QCOMPARE(outcome.status, 200);
    QCOMPARE(outcome.reason, QStringLiteral("Found it"));
    QCOMPARE(server.Targets(), QList<QByteArray>{"/start"});
    QCOMPARE(other.Targets(), (QList<QByteArray>{"/dir/sub/a", "/dir/b", "/c?x=1", "/d"}));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("the document"));
    QCOMPARE(client.RcvdCount(), 12);
    // The final answer's type, not a redirection's (text/html).
    QCOMPARE(client.ContentType(), QByteArray("text/plain; charset=utf-8"));
}

void TestHttpCli::redirectionsAreLimited_data() {
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("loop");
    QTest::newRow("20 redirections are followed") << 20 << false;
    QTest::newRow("21 redirections fail") << 21 << false;
    QTest::newRow("a redirection loop fails") << 0 << true;
}

void TestHttpCli::redirectionsAreLimited() {
    QFETCH(int, hops);
    QFETCH(bool, loop);

    ScriptedServer server;
    for (int i = 0; i < hops; ++i) {
        server.SetReply("/r" + QByteArray::number(i),
                        {{Redirect(302, "/r" + QByteArray::number(i + 1))}});
    }
    server.SetReply("/r" + QByteArray::number(hops), {{Ok("end")}});
    server.SetReply("/loop", {{Redirect(302, "/loop")}});

    THttpCli client;
    client.SetURL(server.Url(loop ? QStringLiteral("/loop") : QStringLiteral("/r0")));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    client.SetRcvdStream(&stream);
    const Outcome outcome = Fetch(client);

    if (!loop && hops <= 20) {
        QCOMPARE(outcome.raised, false);
        QCOMPARE(stream.data(), QByteArray("end"));
        QCOMPARE(server.Requests().size(), hops + 1);
    } else {
        QCOMPARE(outcome.raised, true);
        QCOMPARE(outcome.status, 404);
        QCOMPARE(outcome.reason, QStringLiteral("More than 20 redirections"));
        QCOMPARE(stream.data(), QByteArray());
        QCOMPARE(server.Requests().size(), 21);
    }
}

enum class AbortWhen { TimerAfterFirstBlock, TimerOnSilentServer, InDocDataHandler };

void TestHttpCli::abortEndsAWaitingGet_data() {
    QTest::addColumn<AbortWhen>("when");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("slow body aborted midway by a timer")
        << AbortWhen::TimerAfterFirstBlock << QByteArray("first block");
    QTest::newRow("silent server aborted by a timer")
        << AbortWhen::TimerOnSilentServer << QByteArray();
    // Aborted before the reported block is written.
    QTest::newRow("aborted by the doc-data handler") << AbortWhen::InDocDataHandler << QByteArray();
}

void TestHttpCli::abortEndsAWaitingGet() {
    QFETCH(AbortWhen, when);
    QFETCH(QByteArray, body);

    ScriptedServer server;
    ScriptedServer::Reply reply{{}, true, true};
    if (when != AbortWhen::TimerOnSilentServer) {
        reply.parts = {Ok("first block"), "never sent"};
    }
    server.SetReply("/slow", reply);
    THttpCli client;
    client.SetURL(server.Url(QStringLiteral("/slow")));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    client.SetRcvdStream(&stream);

    // The timer fires while Get waits: the thread's events keep running.
    QTimer timer;
    timer.setSingleShot(true);
    bool fired = false;
    const auto abort = [&] {
        fired = true;
        QVERIFY(client.Busy());
        client.Abort();
    };
    connect(&timer, &QTimer::timeout, this, abort);
    switch (when) {
    case AbortWhen::TimerAfterFirstBlock:
        connect(&client, &THttpCli::OnDocData, this, [&] { timer.start(0); });
        break;
    case AbortWhen::TimerOnSilentServer:
        timer.start(50);
        break;
    case AbortWhen::InDocDataHandler:
        connect(&client, &THttpCli::OnDocData, this, abort);
        break;
    }
    int done = 0;
    connect(&client, &THttpCli::OnRequestDone, this, [&] { ++done; });
    const Outcome outcome = Fetch(client);

    QVERIFY(fired);
    QCOMPARE(outcome.raised, true);
    QCOMPARE(outcome.status, 404);
    QCOMPARE(outcome.reason, QStringLiteral("Connection aborted on request"));
    QCOMPARE(stream.data(), body);
    QVERIFY(!client.Busy());
    QCOMPARE(done, 1);

    // Abort on an idle client changes nothing.
    client.Abort();
    QCOMPARE(client.StatusCode(), 404);
    QCOMPARE(done, 1);
}

void TestHttpCli::fullDiskFails() {
    // A device whose every write fails as on a full disk.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly)) {
        QSKIP("needs /dev/full");
    }
    ScriptedServer server;
    server.SetReply("/doc", {{Ok("some text")}});
    THttpCli client;
    client.SetURL(server.Url(QStringLiteral("/doc")));
    client.SetRcvdStream(&full);
    const Outcome outcome = Fetch(client);

    QCOMPARE(outcome.raised, true);
    QCOMPARE(outcome.status, 404);
    QCOMPARE(outcome.reason,
             QStringLiteral("Cannot write the received data: %1").arg(full.errorString()));
    QVERIFY2(outcome.reason.contains(QLatin1String("space")), qPrintable(outcome.reason));
}

// A file that reaches its size limit takes part of a block without an error,
// as a disk does when it fills up; the rest brings out the system's reason.
void TestHttpCli::fullDiskGivesTheSystemsReason() {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("received")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    ScriptedServer server;
    server.SetReply("/doc", {{Ok(QByteArray(200000, 'x'))}});
    THttpCli client;
    client.SetURL(server.Url(QStringLiteral("/doc")));
    client.SetRcvdStream(&file);

    Outcome outcome;
    {
        const TestSupport::FileSizeLimit fullDisk(100000);
        QVERIFY(fullDisk.Set());
        outcome = Fetch(client);
    }

    QCOMPARE(outcome.raised, true);
    QCOMPARE(outcome.reason, QStringLiteral("Cannot write the received data: File too large"));
}

void TestHttpCli::hostileOrBrokenResponsesFail_data() {
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<bool>("stayOpen");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QByteArray>("body");

    const QByteArray longLine(qsizetype{64} * 1024 + 1, 'x');
    const QByteArray fullLine(qsizetype{64} * 1024, 'x');
    QByteArray hugeHead = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < 20; ++i) {
        hugeHead += "X-Filler: " + QByteArray(60000, 'y') + "\r\n";
    }

    QTest::newRow("server closes before any status line")
        << QList<QByteArray>{} << false << "Connection closed before the server answered"
        << QByteArray();
    QTest::newRow("server closes in the middle of the status line")
        << QList<QByteArray>{"HTTP/1.0 2"} << false
        << "Connection closed before the server answered" << QByteArray();
    QTest::newRow("malformed status line")
        << QList<QByteArray>{"HTTP/1.0 OK 200\r\n\r\nbody"} << false
        << "Malformed status line: HTTP/1.0 OK 200" << QByteArray();
    QTest::newRow("no status line at all")
        << QList<QByteArray>{"<html>\r\nhello\r\n</html>\r\n"} << false
        << "Malformed status line: <html>" << QByteArray();
    QTest::newRow("status line over 64 KiB, never ending")
        << QList<QByteArray>{"HTTP/1.0 200 " + longLine} << true
        << "Status line or header line longer than 64 KiB" << QByteArray();
    QTest::newRow("header line over 64 KiB")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nX-Big: " + longLine + "\r\n\r\nbody"} << true
        << "Status line or header line longer than 64 KiB" << QByteArray();
    QTest::newRow("header line of exactly 64 KiB is fine")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\n" + fullLine + "\r\n\r\nbody"} << false << "OK"
        << QByteArray("body");
    QTest::newRow("header block over 1 MiB") << QList<QByteArray>{hugeHead} << true
                                             << "Response header larger than 1 MiB" << QByteArray();
    QByteArray endlessInterim;
    for (int i = 0; i < 20; ++i) {
        endlessInterim +=
            "HTTP/1.1 100 Continue\r\nX-Filler: " + QByteArray(60000, 'y') + "\r\n\r\n";
    }
    QTest::newRow("interim answers count toward the head's limit")
        << QList<QByteArray>{endlessInterim} << true << "Response header larger than 1 MiB"
        << QByteArray();
    QTest::newRow("control characters in the reason phrase")
        << QList<QByteArray>{"HTTP/1.0 404 Not\x1b[31m\rfound\r\n\r\n"} << false << "Not?[31m?found"
        << QByteArray();
    QTest::newRow("password and line breaks of a redirection are not shown")
        << QList<QByteArray>{Redirect(302, "ftp://me:secret@127.0.0.1/a%0D%0Ab")} << false
        << "Unsupported address ftp://me:***@127.0.0.1/a%0D%0Ab" << QByteArray();
    QTest::newRow("redirection to another kind of address")
        << QList<QByteArray>{Redirect(302, "ftp://127.0.0.1/file")} << false
        << "Unsupported address ftp://127.0.0.1/file" << QByteArray();
    QTest::newRow("bytes beyond Content-Length are dropped")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nalphaEXTRA"} << true
        << "OK" << QByteArray("alpha");
    QTest::newRow("body cut short of Content-Length")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789"} << false
        << "Connection closed before the whole document arrived" << QByteArray("0123456789");
}

void TestHttpCli::hostileOrBrokenResponsesFail() {
    QFETCH(QList<QByteArray>, parts);
    QFETCH(bool, stayOpen);
    QFETCH(QString, reason);
    QFETCH(QByteArray, body);

    ScriptedServer server;
    server.SetReply("/", {parts, false, stayOpen});
    THttpCli client;
    client.SetURL(server.Url(QStringLiteral("/")));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    client.SetRcvdStream(&stream);
    const Outcome outcome = Fetch(client);

    const bool success = reason == QLatin1String("OK");
    QCOMPARE(outcome.raised, !success);
    QCOMPARE(outcome.status, success ? 200 : 404);
    QCOMPARE(outcome.reason, reason);
    QCOMPARE(stream.data(), body);
}

void TestHttpCli::connectionFailures_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("proxyPort");
    QTest::addColumn<QString>("reason");

    // CLOSED stands for a port where nothing listens.
    const QString refused = QStringLiteral("Connection refused (Error #%1)").arg(ECONNREFUSED);
    QTest::newRow("unresolvable host") << "http://no-such-host.invalid/doc.txt"
                                       << ""
                                       << "80"
                                       << "can't resolve hostname to IP address";
    QTest::newRow("unresolvable proxy") << "http://127.0.0.1/doc.txt"
                                        << "no-such-proxy.invalid"
                                        << "8080"
                                        << "can't resolve hostname to IP address";
    QTest::newRow("refused port") << "http://127.0.0.1:CLOSED/"
                                  << ""
                                  << "80" << refused;
    QTest::newRow("refused proxy port") << "http://www.example.invalid/"
                                        << "127.0.0.1:CLOSED"
                                        << "80" << refused;
    QTest::newRow("proxy with no port anywhere") << "http://www.example.invalid/"
                                                 << "127.0.0.1"
                                                 << ""
                                                 << "No port given for the proxy 127.0.0.1";
    QTest::newRow("proxy port not a number") << "http://www.example.invalid/"
                                             << "127.0.0.1"
                                             << "80a"
                                             << "Invalid proxy port 80a";
    QTest::newRow("not an http address") << "ftp://127.0.0.1/file"
                                         << ""
                                         << ""
                                         << "Unsupported address ftp://127.0.0.1/file";
    QTest::newRow("port out of range") << "http://127.0.0.1:70000/"
                                       << ""
                                       << ""
                                       << "Invalid address http://127.0.0.1:70000/";
    QTest::newRow("password masked") << "http://me:secret@127.0.0.1:70000/"
                                     << ""
                                     << ""
                                     << "Invalid address http://me:***@127.0.0.1:70000/";
    QTest::newRow("line breaks shown as codes")
        << "ftp://127.0.0.1/a\r\nX-Injected: 1"
        << ""
        << ""
        << "Unsupported address ftp://127.0.0.1/a%0D%0AX-Injected: 1";
    QTest::newRow("no host") << "http:///doc.txt"
                             << ""
                             << ""
                             << "Invalid address http:///doc.txt";
}

void TestHttpCli::connectionFailures() {
    QFETCH(QString, url);
    QFETCH(QString, proxy);
    QFETCH(QString, proxyPort);
    QFETCH(QString, reason);

    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QString closed = QString::number(closedPort);
    THttpCli client;
    client.SetURL(url.replace(QLatin1String("CLOSED"), closed));
    client.SetProxy(proxy.replace(QLatin1String("CLOSED"), closed));
    client.SetProxyPort(proxyPort);
    int done = 0;
    connect(&client, &THttpCli::OnRequestDone, this, [&] { ++done; });
    const Outcome outcome = Fetch(client);

    QCOMPARE(outcome.raised, true);
    QCOMPARE(outcome.status, 404);
    QCOMPARE(outcome.reason, reason);
    QCOMPARE(done, 1);
    QVERIFY(!client.Busy());
}

void TestHttpCli::httpsVerifiesTheCertificate() {
    if (m_certificate.isNull() || m_key.isNull()) {
        QSKIP("needs the openssl tool and a TLS backend");
    }
    ScriptedServer server;
    server.SetTls(m_certificate, m_key);
    server.SetReply("/secret", {{Ok("secret document")}});
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);

    // Not trusted: refused before anything is sent.
    THttpCli refusing;
    refusing.SetURL(server.Url(QStringLiteral("/secret")));
    refusing.SetRcvdStream(&stream);
    const Outcome refused = Fetch(refusing);
    QCOMPARE(refused.raised, true);
    QCOMPARE(refused.status, 404);
    QVERIFY2(refused.reason.startsWith(QLatin1String("TLS failure: ")), qPrintable(refused.reason));
    QVERIFY2(refused.reason.contains(QSslError(QSslError::SelfSignedCertificate).errorString()),
             qPrintable(refused.reason));
    QCOMPARE(server.Requests().size(), 0);
    QCOMPARE(stream.data(), QByteArray());

    // Trusted: fetched over TLS.
    THttpCli trusting;
    trusting.SetURL(server.Url(QStringLiteral("/secret")));
    trusting.SetCaCertificates({m_certificate});
    trusting.SetRcvdStream(&stream);
    const Outcome fetched = Fetch(trusting);
    QCOMPARE(fetched.raised, false);
    QCOMPARE(fetched.status, 200);
    QCOMPARE(stream.data(), QByteArray("secret document"));
    QCOMPARE(server.Requests(), QList<QByteArray>{"GET /secret HTTP/1.0\r\n" + Accept + Agent +
                                                  "Host: 127.0.0.1\r\n\r\n"});
}

void TestHttpCli::httpsThroughAProxyTunnel() {
    {
        // A proxy refusing the tunnel ends the request with its answer.
        ScriptedServer refusing;
        refusing.SetReply("127.0.0.1:443",
                          {{"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n"}});
        THttpCli client;
        client.SetURL(QStringLiteral("https://127.0.0.1/secret"));
        client.SetProxy(QStringLiteral("127.0.0.1:%1").arg(refusing.serverPort()));
        const Outcome outcome = Fetch(client);
        QCOMPARE(outcome.raised, true);
        QCOMPARE(outcome.status, 407);
        QCOMPARE(outcome.reason, QStringLiteral("Proxy Authentication Required"));
        QCOMPARE(
            refusing.Requests(),
            QList<QByteArray>{"CONNECT 127.0.0.1:443 HTTP/1.0\r\nHost: 127.0.0.1:443\r\n\r\n"});
    }
    if (m_certificate.isNull() || m_key.isNull()) {
        QSKIP("needs the openssl tool and a TLS backend");
    }
    ScriptedServer proxy;
    proxy.SetTunnel(m_certificate, m_key);
    proxy.SetReply("/secret", {{Ok("tunnelled document")}});
    THttpCli client;
    client.SetURL(QStringLiteral("https://127.0.0.1/secret"));
    client.SetProxy(QStringLiteral("127.0.0.1"));
    client.SetProxyPort(QString::number(proxy.serverPort()));
    client.SetCaCertificates({m_certificate});
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    client.SetRcvdStream(&stream);
    const Outcome outcome = Fetch(client);

    QCOMPARE(outcome.raised, false);
    QCOMPARE(stream.data(), QByteArray("tunnelled document"));
    QCOMPARE(proxy.Requests(),
             (QList<QByteArray>{"CONNECT 127.0.0.1:443 HTTP/1.0\r\nHost: 127.0.0.1:443\r\n\r\n",
                                "GET /secret HTTP/1.0\r\n" + Accept + Agent +
                                    "Host: 127.0.0.1\r\n\r\n"}));
}

QTEST_GUILESS_MAIN(TestHttpCli)
#include "tst_THttpCli.moc"
