// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainControls.h"
#include "documents/DocumentArea.h"
#include "options/OptionsArea.h"
#include "platform/http/ScriptedServer.h"
#include "platform/shell/ErrorReport.h"
#include "platform/widgets/THemisphereButton.h"
#include "reading/ReadingController.h"
#include "sources/WebFetch.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kRtfBody =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Fetched \\b bold\\b0  words.\\par}";
const QByteArray kTextBody = "Plain fetched text.\r\nSecond line.";

// Every reply built here says text/plain, yet the tests expect the RTF body shown as formatted
// text and the HTML page reduced to its article, so the fetch must tell the kinds apart without
// this header.
QByteArray Ok(const QByteArray& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

// A server on 127.0.0.1 that answers every request with a body that never
// ends, written as fast as the connection takes it.
class EndlessServer : public QTcpServer {
public:
    // With no port given, listen picks a free one; Url reads it back through serverPort, so each
    // instance gets its own address.
    EndlessServer() { listen(QHostAddress::LocalHost); }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/big").arg(serverPort()); }
    bool ClientGone() const { return m_gone; }
    qint64 Sent() const { return m_sent; }

protected:
    // Keeps each connection's write queue near 256 KiB: 45 header bytes, then 64 KiB chunks until
    // at least 262144 bytes are queued (four chunks here). Each bytesWritten tops it up again, so
    // the body never ends and only the client can stop it. The socket is parented to the server
    // and goes with it.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n");
        const auto more = [this, socket] {
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 256 * 1024)
                m_sent += socket->write(QByteArray(64 * 1024, 'x'));
        };
        // Refilling on bytesWritten sends data as fast as the client reads it, without one large
        // buffer.
        connect(socket, &QTcpSocket::bytesWritten, this, more);
        // bodyCutShort waits on this flag to show the fetch closed its side of the connection.
        connect(socket, &QTcpSocket::disconnected, this, [this] { m_gone = true; });
        // Fills the queue at once instead of waiting for the header's own bytesWritten.
        more();
    }

private:
    bool m_gone = false;
    qint64 m_sent = 0;
};

} // namespace

// init and cleanup give each test function a new main window and a new scripted server, so no
// state carries over between rows.
class TestWebFetch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;
    std::unique_ptr<ScriptedServer> m_server;
    // The address last given to SetUrl; start-up fetches are expected to show it as the status
    // text.
    QString m_url;
    // The editor's text at each OnDocData signal, in order, so progressTextCountsEachBlock can
    // check each intermediate page.
    QStringList m_progress;

    TfrmMain& frm() { return m_fixture->frm(); }
    MainControls& c() { return frm().Controls(); }
    WebFetch& fetch() { return frm().Fetch(); }
    QString memoText() { return c().Memo1->toPlainText(); }
    // The file the fetched body is written to; several tests check its bytes or that it was
    // removed.
    QString receiveFile() { return frm().Places().ReceiveFile(); }

    OptionsControls& o() { return frm().Options().Controls(); }
    // The address the fetch reads from the options panel's field.
    void SetUrl(const QString& url) {
        m_url = url;
        o().URLEdit->setText(url);
        o().ProxyPortEdit->setText(QStringLiteral("80"));
    }
    // The options panel has closed and given the window back.
    bool WindowWhole() {
        // True only when the options panel is hidden, Pause and Help are visible and the File menu
        // is enabled again.
        return c().options.panOptions->isHidden() && !c().btnPause->isHidden() &&
               !c().btnHelp->isHidden() && c().mnuFile->menuAction()->isEnabled();
    }

    // Runs `f` once the fetch's GET waits (from the window's events).
    void During(int ms, std::function<void()> f) {
        // The timer fires only while FetchWebDocument is running the window's events during its
        // GET, so `f` acts on a fetch in progress. It is wrapped in ErrorReport::Guard like the
        // fetch in Run.
        QTimer::singleShot(ms, &frm(), [f = std::move(f)] { ErrorReport::Guard(f); });
    }

    // FetchWebDocument returns only when the fetch is over, so the checks that follow Run see the
    // final state.
    void Run(WebFetch::Variant variant) {
        // A watchdog that only keeps a broken build from hanging the suite.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // If no reply arrives within 20 s, the watchdog aborts the client, so the blocked fetch
        // returns and the test fails instead of hanging.
        connect(&watchdog, &QTimer::timeout, &frm(), [this] { fetch().HttpCli1().Abort(); });
        watchdog.start(20000);
        ErrorReport::Guard([&] { fetch().FetchWebDocument(variant); });
    }

private slots:
    void init() {
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
        m_server = std::make_unique<ScriptedServer>();
        m_progress.clear();
        // Connected once per test on the new window's client, so m_progress gathers every data
        // block of that test's fetch.
        connect(&fetch().HttpCli1(), &WebClient::OnDocData, &frm(),
                [this] { m_progress << memoText(); });
        // A known current file, so tests can show a fetch leaves it unchanged.
        frm().Documents().SetCurrentFile(QStringLiteral("/home/someone/letter.pvs"));
        // Known editor text, so tests where no fetch happens can show the editor was left alone.
        c().Memo1->setPlainText(QStringLiteral("before"));
    }
    void cleanup() {
        m_server.reset();
        m_fixture.reset();
    }

    void showsTheOutcome_data() {
        QTest::addColumn<bool>("startUp");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("received");
        // Each reply is checked under both variants; only the status text differs between them
        // (see the check after the memo).
        for (bool startUp : {true, false}) {
            const char* v = startUp ? "start-up: " : "test: ";
            QTest::addRow("%srtf", v)
                << startUp << Ok(kRtfBody) << QStringLiteral("Fetched bold words.") << kRtfBody;
            QTest::addRow("%stext", v)
                << startUp << Ok(kTextBody) << QStringLiteral("Plain fetched text.\nSecond line.")
                << kTextBody;
            // A web page: its article as readable text, not its markup.
            const QByteArray page =
                "<!DOCTYPE html><html><head><title>T</title><script>var x;</script></head><body>"
                "<nav><a href=/>Home</a></nav><article><h1>News</h1><p>Read <b>this</b>.</p>"
                "<form>Subscribe</form></article><footer>Legal</footer></body></html>";
            // The script, navigation, form and footer are dropped, leaving the heading and
            // paragraph text of the article.
            QTest::addRow("%shtml page", v)
                << startUp << Ok(page) << QStringLiteral("News\nRead this.") << page;
            // An empty body gives an empty editor and an empty receive file, not a failure.
            QTest::addRow("%sempty body", v) << startUp << Ok({}) << QString() << QByteArray();
            // On 404 the body "not this" is neither shown nor stored; the editor holds the failure
            // text with the status.
            QTest::addRow("%s404", v)
                << startUp << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nnot this")
                << QStringLiteral("Connection to Net Failed : 404 Not Found") << QByteArray();
        }
    }
    // The document (RTF or text) or the failure text; the current file stays.
    void showsTheOutcome() {
        QFETCH(bool, startUp);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        QFETCH(QByteArray, received);
        m_server->SetReply("/doc", {{reply}});
        SetUrl(m_server->Url(QStringLiteral("/doc")));
        Run(startUp ? WebFetch::Variant::StartUp : WebFetch::Variant::Test);
        QCOMPARE(memoText(), shown);
        // The receive file keeps the raw bytes, RTF markup and HTML included, not the rendered
        // text.
        QCOMPARE(TestSupport::ReadAll(receiveFile()), received);
        QVERIFY(!fetch().Downloading());
        QCOMPARE(frm().Documents().CurrentFileName(), QStringLiteral("/home/someone/letter.pvs"));
        // A start-up fetch shows its address as the status; a Test fetch keeps the current file's
        // name there.
        QCOMPARE(frm().Documents().StatusText(),
                 startUp ? m_url : QStringLiteral("/home/someone/letter.pvs"));
        // Exactly one request, for /doc: the fetch does not retry or follow up.
        QCOMPARE(m_server->Targets(), QList<QByteArray>{"/doc"});
        // Server failures go to the editor, never to a dialog.
        QVERIFY(Dialogs::Shown().isEmpty());
    }

    void refusedConnectionShowsTheSocketFailure() {
        SetUrl(m_server->Url(QStringLiteral("/doc")));
        // The address still names the old port, so the connection is refused and the socket error
        // reaches the editor, with "(Error #" in its text.
        m_server->close(); // nothing listens there any more
        Run(WebFetch::Variant::Test);
        QVERIFY2(memoText().startsWith(QStringLiteral("Connection to Net Failed : 404 ")),
                 qPrintable(memoText()));
        QVERIFY(memoText().contains(QStringLiteral("(Error #")));
    }

    void startUpShowsOnlyEditorAndPlayWhileFetching() {
        m_server->SetReply("/doc", {{Ok("a")}});
        SetUrl(m_server->Url(QStringLiteral("/doc")));
        bool waitingPageShown = false;
        bool onlyEditorAndPlay = false;
        // Checked at each data block, that is while the GET is still running.
        connect(&fetch().HttpCli1(), &WebClient::OnDocData, &frm(), [&] {
            onlyEditorAndPlay = c().options.panOptions->isHidden() && !c().panMemo->isHidden() &&
                                !c().btnPlay->isHidden() && c().btnPause->isHidden() &&
                                fetch().Downloading();
        });
        // The waiting page is replaced by the document later, so this flag latches on the first
        // change that contains "Please wait".
        connect(c().Memo1->document(), &QTextDocument::contentsChanged, &frm(), [&] {
            waitingPageShown =
                waitingPageShown || memoText().contains(QStringLiteral("Please wait"));
        });
        Run(WebFetch::Variant::StartUp);
        QVERIFY(waitingPageShown);
        QVERIFY(onlyEditorAndPlay);
        QVERIFY(o().radStartURL->isChecked());
        QVERIFY(WindowWhole());
        QCOMPARE(frm().Documents().StatusText(), m_url);
    }

    void testVariantClosesThePanelBeforeTheGet() {
        m_server->SetReply("/doc", {{Ok("a")}});
        // Opening the panel first shows that the Test variant closes it before any data arrives.
        frm().Options().btnHelpClick(); // Test is on the open panel
        SetUrl(m_server->Url(QStringLiteral("/doc")));
        bool closedDuringGet = false;
        connect(&fetch().HttpCli1(), &WebClient::OnDocData, &frm(),
                [&] { closedDuringGet = WindowWhole(); });
        Run(WebFetch::Variant::Test);
        QVERIFY(closedDuringGet);
        QVERIFY(o().radStartURL->isChecked());
        QCOMPARE(memoText(), QStringLiteral("a"));
    }

    void refusesAnAddressWithoutHttp_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("bare host") << QStringLiteral("127.0.0.1/doc");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/doc");
        QTest::newRow("empty") << QString();
    }
    void refusesAnAddressWithoutHttp() {
        QFETCH(QString, address);
        // The panel is opened first so the test can show a refused address leaves it open.
        frm().Options().btnHelpClick();
        SetUrl(address);
        Run(WebFetch::Variant::Test);
        QCOMPARE(Dialogs::Shown().size(), 1);
        QCOMPARE(Dialogs::Shown().constFirst().text,
                 QStringLiteral("File from Internet MUST start with http://"));
        // Nothing selected, and the panel stays open.
        QVERIFY(!o().radStartURL->isChecked());
        QVERIFY(!c().options.panOptions->isHidden());
        QCOMPARE(memoText(), QStringLiteral("before"));
        QVERIFY(!fetch().Downloading());
    }

    // With a launch mode set, a start-up fetch makes no request but still selects the
    // start-from-address option and gives the window back.
    void pendingLaunchModeMakesNoFetch() {
        m_server->SetReply("/doc", {{Ok("a")}});
        SetUrl(m_server->Url(QStringLiteral("/doc")));
        frm().LaunchMode().Set(QStringLiteral("-clip"));
        Run(WebFetch::Variant::StartUp);
        QVERIFY(o().radStartURL->isChecked());
        QVERIFY(WindowWhole());
        QVERIFY(m_server->Requests().isEmpty());
        QCOMPARE(memoText(), QStringLiteral("before"));
        QVERIFY(!fetch().Downloading());
    }

    void progressTextCountsEachBlock() {
        // The trailing true makes the server hold the blocks back; the OnDocData handler below
        // releases the next block 10 ms after each one is reported.
        m_server->SetReply("/doc", {{Ok("abcd"), "efghij", "kl"}, true});
        SetUrl(m_server->Url(QStringLiteral("/doc")));
        connect(&fetch().HttpCli1(), &WebClient::OnDocData, m_server.get(),
                [this] { QTimer::singleShot(10, m_server.get(), &ScriptedServer::Release); });
        Run(WebFetch::Variant::Test);
        const QString line = QStringLiteral("Loading...\n%1\nPlease wait.\n   %2 bytes "
                                            "received.\nPress Play (>) to Cancel download");
        // Progress counts body bytes only, summed over the blocks: 4, then 4+6 = 10, then 10+2 =
        // 12.
        QCOMPARE(m_progress, (QStringList{line.arg(m_url).arg(4), line.arg(m_url).arg(10),
                                          line.arg(m_url).arg(12)}));
        QCOMPARE(memoText(), QStringLiteral("abcdefghijkl"));
    }

    void playCancels_data() {
        QTest::addColumn<bool>("startUp");
        QTest::addColumn<QString>("shown");
        // Cancelling a start-up fetch reports it as cancelled by the user; cancelling a Test fetch
        // reports it as a failed connection with the client's abort reason.
        QTest::newRow("start-up") << true << QStringLiteral("Connection to Net cancelled by user");
        QTest::newRow("test") << false
                              << QStringLiteral("Connection to Net Failed : 404 Connection "
                                                "aborted on request");
    }
    // The server accepts and never answers: Play ends the wait.
    void playCancels() {
        QFETCH(bool, startUp);
        QFETCH(QString, shown);
        // As the comment above says, this server accepts the request and never answers, so only
        // Play ends the wait.
        m_server->SetReply("/doc", {{QByteArray()}, true, true});
        SetUrl(m_server->Url(QStringLiteral("/doc")));
        bool wasDownloading = false;
        // After 300 ms the GET is waiting; the handler records that a download is running, then
        // presses Play.
        During(300, [&] {
            wasDownloading = fetch().Downloading();
            frm().Reading().btnPlayClick();
        });
        Run(startUp ? WebFetch::Variant::StartUp : WebFetch::Variant::Test);
        QVERIFY(wasDownloading);
        QCOMPARE(memoText(), shown);
        QVERIFY(!fetch().Downloading());
        // After a start-up cancel the flag is left clear; after a Test cancel its value is not
        // checked.
        QVERIFY(!fetch().DownloadCancelled || !startUp);
        QVERIFY(c().options.panOptions->isHidden());
        QVERIFY(!c().btnPause->isHidden());
        QVERIFY(Dialogs::Shown().isEmpty());
        QVERIFY(!fetch().Running());
    }

    // A second fetch while one runs fails on the receive file; the first one
    // goes on to its document.
    void secondFetchFailsOnTheReceiveFile() {
        // The first half is sent and the second is held until Release, so the first fetch is still
        // running when the second one starts.
        m_server->SetReply("/doc", {{Ok("first half "), "second half"}, true});
        SetUrl(m_server->Url(QStringLiteral("/doc")));
        bool downloadingAfterSecond = false;
        // The nested fetch runs inside the first fetch's wait. It fails on the receive file, which
        // the first fetch is still writing; the first is still downloading after that, and Release
        // then lets it finish.
        During(300, [&] {
            ErrorReport::Guard([&] { fetch().FetchWebDocument(WebFetch::Variant::Test); });
            downloadingAfterSecond = fetch().Downloading();
            m_server->Release();
        });
        Run(WebFetch::Variant::Test);
        QCOMPARE(Dialogs::Shown().size(), 1);
        QCOMPARE(Dialogs::Shown().constFirst().text,
                 ErrorReport::MessageText(Failure::CannotCreateFile(receiveFile()).message()));
        QVERIFY(downloadingAfterSecond);
        QCOMPARE(memoText(), QStringLiteral("first half second half"));
        QCOMPARE(TestSupport::ReadAll(receiveFile()), QByteArray("first half second half"));
        // The second fetch fails before it connects, so the server sees one request.
        QCOMPARE(m_server->Requests().size(), 1);
        QVERIFY(!fetch().Downloading());
    }

    // The receive file is written only as a regular file of the user's,
    // reached without following a link: anything else fails the fetch before
    // it starts, and what a link points to stays as it was.
    void receiveFileMustBeTheUsersOwn_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to a file") << QStringLiteral("link");
        QTest::newRow("a link to nowhere yet") << QStringLiteral("dangling");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("another user's file") << QStringLiteral("others");
    }
    void receiveFileMustBeTheUsersOwn() {
        QFETCH(QString, kind);
        QTemporaryDir elsewhere;
        const QString pointed = elsewhere.filePath(QStringLiteral("precious"));
        // Clears the path so the link, folder or other user's file can be created at it.
        QFile::remove(receiveFile());
        if (kind == QLatin1String("link")) {
            QVERIFY(TestSupport::WriteAll(pointed, "precious"));
            QVERIFY(QFile::link(pointed, receiveFile()));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(pointed, receiveFile()));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(receiveFile()));
        } else {
            // Only root may give a file to another owner, so this case runs only in root test
            // runs.
            if (::geteuid() != 0)
                QSKIP("needs a file of another user: checked when the tests run as root");
            QVERIFY(TestSupport::WriteAll(receiveFile(), "theirs"));
            QVERIFY(::chown(QFile::encodeName(receiveFile()).constData(), 65534, 65534) == 0);
        }
        m_server->SetReply("/doc", {{Ok("fetched")}});
        SetUrl(m_server->Url(QStringLiteral("/doc")));

        Run(WebFetch::Variant::Test);

        QCOMPARE(Dialogs::Shown().size(), 1);
        QCOMPARE(Dialogs::Shown().constFirst().text,
                 ErrorReport::MessageText(Failure::CannotCreateFile(receiveFile()).message()));
        // The receive file is checked before the connection, so a refused file makes no request.
        QVERIFY(m_server->Requests().isEmpty());
        QVERIFY(!fetch().Downloading());
        // Writing through the link would have changed the target; it must still hold its own
        // bytes.
        if (kind == QLatin1String("link"))
            QCOMPARE(TestSupport::ReadAll(pointed), QByteArray("precious"));
        // Following the dangling link would have created the target.
        if (kind == QLatin1String("dangling"))
            QVERIFY(!QFileInfo::exists(pointed));
        if (kind == QLatin1String("others"))
            QCOMPARE(TestSupport::ReadAll(receiveFile()), QByteArray("theirs"));
    }

    // A body that does not end stops at the size limit, and one that cannot
    // be written (a full disk, here a file size limit) stops at once: the
    // transfer ends, the part received goes, and the editor says why.
    void bodyCutShort_data() {
        QTest::addColumn<qint64>("fileSizeLimit"); // 0: none
        QTest::addColumn<QString>("shown");
        // With no file size limit, the 1 MiB document limit set below is what stops the endless
        // body.
        QTest::newRow("larger than a document may be")
            << qint64{0} << WebFetch::FailedPrefix + WebFetch::TooLargeReason(qint64{1024} * 1024);
        // 64 KiB is below the 1 MiB document limit, so the failed write stops the transfer first.
        QTest::newRow("the disk takes no more")
            << qint64{64} * 1024
            << WebFetch::FailedPrefix + QStringLiteral("404 Cannot write the received data");
    }
    void bodyCutShort() {
        QFETCH(qint64, fileSizeLimit);
        QFETCH(QString, shown);
        EndlessServer server;
        SetUrl(server.Url());
        fetch().SetMaxDocumentBytes(qint64{1024} * 1024);
        {
            // The block ends the FileSizeLimit's life right after Run, so the checks below run
            // outside its scope.
            std::optional<TestSupport::FileSizeLimit> fullDisk;
            if (fileSizeLimit) {
                fullDisk.emplace(static_cast<rlim_t>(fileSizeLimit));
                QVERIFY(fullDisk->Set());
            }
            Run(WebFetch::Variant::Test);
        }

        QVERIFY2(memoText().startsWith(shown), qPrintable(memoText()));
        // The part received so far is deleted, not left as a truncated document.
        QVERIFY(!QFileInfo::exists(receiveFile()));
        QVERIFY(Dialogs::Shown().isEmpty());
        QVERIFY(!fetch().Downloading());
        QVERIFY(!fetch().Running());
        // Shows the fetch closed its connection instead of leaving the endless transfer open.
        QVERIFY(QTest::qWaitFor([&] { return server.ClientGone(); }, 10000));
    }

    // An https address is fetched over TLS, the server's certificate checked.
    void httpsArrivesOverTls() {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty() || !QSslSocket::supportsSsl())
            QSKIP("needs the openssl tool and a TLS backend");
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        QProcess process;
        // Makes a self-signed RSA key and certificate for 127.0.0.1. The IP subjectAltName lets
        // host checks match the address, and -nodes leaves the key unencrypted so QSslKey can read
        // it without a passphrase.
        process.start(openssl,
                      {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
                       key, u"-out"_s, cert, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s,
                       u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s});
        QVERIFY(process.waitForFinished(60000) && process.exitCode() == 0);
        QFile keyFile(key);
        QFile certFile(cert);
        QVERIFY(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
        const QSslCertificate certificate(&certFile);
        // With TLS set, the server's Url gives an https address, which the check below confirms.
        m_server->SetTls(certificate, QSslKey(&keyFile, QSsl::Rsa));
        m_server->SetReply("/doc", {{Ok(kRtfBody)}});
        SetUrl(m_server->Url(QStringLiteral("/doc")));
        QVERIFY(m_url.startsWith(QStringLiteral("https://")));

        // The certificate is self-signed and not yet among the client's CAs, so the handshake
        // fails and the editor shows a TLS failure.
        Run(WebFetch::Variant::Test); // not trusted yet
        QVERIFY2(
            memoText().startsWith(QStringLiteral("Connection to Net Failed : 404 TLS failure")),
            qPrintable(memoText()));
        // Trusting the server's own certificate as a CA lets the same fetch succeed and render the
        // RTF.
        fetch().HttpCli1().SetCaCertificates(certificate.toPem());
        Run(WebFetch::Variant::Test);
        QCOMPARE(memoText(), QStringLiteral("Fetched bold words."));
    }

    // Without its waiting page the fetch reports the failure and leaves no
    // fetch behind: the flag is clear, the window whole, the file free.
    void missingWaitingPageLeavesNoFetchBehind() {
        // Removing the waiting page makes the start-up fetch fail before its request; the checks
        // below show it undid its setup.
        QVERIFY(QFile::remove(frm().AppFile(WebFetch::WaitingPage)));
        m_server->SetReply("/doc", {{Ok("a")}});
        SetUrl(m_server->Url(QStringLiteral("/doc")));
        Run(WebFetch::Variant::StartUp);
        QCOMPARE(Dialogs::Shown().size(), 1);
        QVERIFY(Dialogs::Shown().constFirst().text.startsWith(QStringLiteral("Cannot open file")));
        QVERIFY(!fetch().Downloading());
        QVERIFY(!fetch().Running());
        QVERIFY(o().radStartURL->isChecked());
        QVERIFY(WindowWhole());
        QVERIFY(m_server->Requests().isEmpty());
    }
};

// QTEST_MAIN rather than the GUI-less form, since the fixture builds a window with widgets.
QTEST_MAIN(TestWebFetch)
#include "tst_WebFetch.moc"
