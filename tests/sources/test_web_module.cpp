// SPDX-License-Identifier: GPL-3.0-or-later
// Qt Network comes with the web module, on the first fetch: a window that
// has fetched nothing has not loaded it. This program links what the main
// program links, and no more; its server is a plain socket on 127.0.0.1.
#include "app/MainControls.h"
#include "options/OptionsArea.h"
#include "platform/http/web/WebClient.h"
#include "sources/WebFetch.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QTextEdit>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// True when a mapped file's name contains `name`.
bool Mapped(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// Answers one request with `reply`, from a thread of its own.
class OneShotServer {
public:
    explicit OneShotServer(QByteArray reply) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        auto* any = reinterpret_cast<sockaddr*>(&addr);
        if (::bind(m_listener, any, size) != 0 || ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, any, &size) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this, reply = std::move(reply)] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            QByteArray request;
            char buffer[1024];
            while (!request.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, n);
            }
            m_requests = 1;
            (void)::send(fd, reply.constData(), static_cast<size_t>(reply.size()), MSG_NOSIGNAL);
            ::close(fd);
        });
    }
    ~OneShotServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
    OneShotServer(const OneShotServer&) = delete;
    OneShotServer& operator=(const OneShotServer&) = delete;

    QString Url(const char* target) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(target));
    }
    int Requests() const { return m_requests; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_requests = 0;
    std::thread m_thread;
};

} // namespace

class TestWebModule : public QObject {
    Q_OBJECT

private slots:
    void qtNetworkArrivesWithTheFirstFetch() {
        QVERIFY2(!Mapped("libQt6Network"), "Qt Network is not linked in");
        TestSupport::MainWindowFixture fixture;
        TfrmMain& frm = fixture.frm();
        QCoreApplication::processEvents();
        QVERIFY(!Mapped("libQt6Network"));
        QVERIFY(!Mapped("parlavo-http.so"));

        OneShotServer server("HTTP/1.0 200 OK\r\n\r\nFetched through the module.");
        const QString url = server.Url("/doc");
        frm.Options().Controls().URLEdit->setText(url);
        frm.Fetch().FetchWebDocument(WebFetch::Variant::Test);

        QCOMPARE(frm.Controls().Memo1->toPlainText(),
                 QStringLiteral("Fetched through the module."));
        QCOMPARE(server.Requests(), 1);
        QVERIFY(Mapped("parlavo-http.so"));
        QVERIFY(Mapped("libQt6Network"));
    }

    // Without its module the client fails as it does on its own failures:
    // status 404 and a reason, with the request's end reported.
    void missingModuleFailsLikeTheClient() {
        QTemporaryDir empty;
        WebClient client(empty.filePath(WebClient::ModuleName));
        client.SetURL(QStringLiteral("http://127.0.0.1:9/doc"));
        int done = 0;
        connect(&client, &WebClient::OnRequestDone, this, [&] { ++done; });
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                client.Get();
                QFAIL("the fetch succeeded");
            } catch (const EHttpException& e) {
                QCOMPARE(e.StatusCode(), 404);
                QVERIFY2(
                    e.ReasonPhrase().startsWith(QStringLiteral("The web module cannot be loaded")),
                    qPrintable(e.ReasonPhrase()));
            }
        }
        QCOMPARE(client.StatusCode(), 404);
        QVERIFY(client.ReasonPhrase().contains(WebClient::ModuleName));
        QCOMPARE(done, 2);
        QVERIFY(!client.Busy());
        client.Abort(); // nothing runs: nothing happens
    }

    // The fetch takes an address whose scheme starts with http, in any case.
    void addressAccepted_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("upper case") << "HTTP://HOST/DOC" << true;
        QTest::newRow("mixed case, https") << "hTtPs://host" << true;
        QTest::newRow("misspelt scheme") << "htp://host" << false;
        QTest::newRow("another scheme") << "ftp://host/doc" << false;
        QTest::newRow("empty") << "" << false;
    }
    void addressAccepted() {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(WebFetch::AddressAccepted(address), accepted);
    }
};

QTEST_MAIN(TestWebModule)
#include "test_web_module.moc"
