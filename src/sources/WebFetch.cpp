// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/WebFetch.h"

#include "areas/DocumentAccess.h"
#include "areas/LaunchRequest.h"
#include "areas/OptionsPanelAccess.h"
#include "platform/base/Failure.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/shell/Dialogs.h"

#include <QFile>
#include <QTextEdit>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const QString WebFetch::WaitingPage = QStringLiteral("help\\pvURLClear.rtf");
const QString WebFetch::CancelledText = QStringLiteral("Connection to Net cancelled by user");
const QString WebFetch::FailedPrefix = QStringLiteral("Connection to Net Failed : ");
const QString WebFetch::AddressRefusal =
    QStringLiteral("File from Internet MUST start with http://");

// Both client signals use m_client as their context, so the lambdas, which capture this, stop
// being called once the client is gone.
WebFetch::WebFetch(Parts parts) : m(std::move(parts)), m_maxBytes(DocumentFile::kMaxLoadBytes) {
    QObject::connect(&m_client, &WebClient::OnDocData, &m_client,
                     [this](const char* buffer, int len) { HttpCli1DocData(buffer, len); });
    QObject::connect(&m_client, &WebClient::OnRequestDone, &m_client,
                     [this] { HttpCli1RequestDone(); });
}

WebFetch::~WebFetch() {
    // The client is detached from the receive file so that it no longer holds a pointer to a file
    // released with this object.
    m_client.SetRcvdStream(nullptr);
}

bool WebFetch::AddressAccepted(const QString& address) {
    return address.left(4).toUpper() == QLatin1String("HTTP");
}

QString WebFetch::ProgressText(const QString& address, qint64 received) {
    return QStringLiteral("Loading...\n") + address + QStringLiteral("\nPlease wait.\n   ") +
           QString::number(received) +
           QStringLiteral(" bytes received.\nPress Play (>) to Cancel download");
}

// The limit is named in MiB only when it divides evenly. For example, 4194304 gives "4 MiB" and
// 1000 gives "1000 bytes".
QString WebFetch::TooLargeReason(qint64 maxBytes) {
    constexpr qint64 MiB = qint64{1024} * 1024;
    const QString size = maxBytes % MiB == 0 ? QStringLiteral("%1 MiB").arg(maxBytes / MiB)
                                             : QStringLiteral("%1 bytes").arg(maxBytes);
    return QStringLiteral("The document is larger than %1; the download was stopped").arg(size);
}

void WebFetch::Refresh(QWidget& control) const {
    if (m.elasticRefresh)
        m.elasticRefresh(&control);
}

void WebFetch::ShowOnlyEditorAndPlay() {
    // The panel is opened for its side effects and then hidden at once, so that only the editor
    // and Play remain on screen while the download runs.
    m.options.OpenPanel();
    m.panOptions.hide();
    Refresh(m.panOptions);
    m.panMemo.show();
    Refresh(m.panMemo);
    m.btnPlay.show();
    Refresh(m.btnPlay);
}

std::unique_ptr<QFile> WebFetch::CreateReceiveFile() const {
    // Opened without truncation first: a file that another fetch holds must
    // not lose what it has received so far. A link is not followed (the
    // fetch would write where it points), and only a regular file of this
    // user's is taken.
    const int fd = ::open(QFile::encodeName(m.receiveFile).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat st {};
    // LOCK_NB makes a second fetch fail at once instead of waiting for the first. Truncation
    // happens only after the lock is held, so the file of a running fetch keeps its bytes.
    const bool usable = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                        st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                        ::ftruncate(fd, 0) == 0;
    auto file = std::make_unique<QFile>(m.receiveFile);
    // On success the QFile owns fd and closes it itself through AutoCloseHandle. On any failure
    // the descriptor is closed here before the failure is thrown.
    if (!usable || !file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        throw Failure::CannotCreateFile(m.receiveFile);
    }
    return file;
}

// The client is detached before the file closes, so no later data block can be written into it;
// calling this a second time is harmless.
void WebFetch::ReleaseReceiveFile() {
    m_client.SetRcvdStream(nullptr);
    if (m_receive) {
        m_receive->close();
        m_receive.reset();
    }
}

void WebFetch::FetchWebDocument(Variant variant) {
    const bool startUp = variant == Variant::StartUp;
    // Only the user's fetch checks the address here. For the start-up fetch, RestoreStartupSource
    // has already checked it.
    if (!startUp && !AddressAccepted(m.settings.Url())) {
        Dialogs::Information(QStringLiteral("Parlavo 2000"), AddressRefusal);
        return;
    }
    m.settings.SelectStartUrl();
    if (startUp && m.launch.Pending())
        return;

    // This is sampled before the flag is set so that abandon can restore the state of a fetch that
    // is already running.
    const bool otherRunning = Running();
    m_downloading = true;
    DownloadCancelled = false;
    if (startUp)
        ShowOnlyEditorAndPlay();
    // A failure the fetch does not handle leaves no fetch behind it: the
    // flag is clear again (unless another fetch still runs) and the start-up
    // variant gives the full window back before the failure is reported.
    auto abandon = [&] {
        m_downloading = otherRunning;
        if (startUp && !otherRunning)
            m.options.ClosePanel();
    };

    m_client.SetURL(m.settings.Url());
    m_client.SetProxy(m.settings.ProxyHost());
    m_client.SetProxyPort(m.settings.ProxyPort());
    std::unique_ptr<QFile> file;
    try {
        file = CreateReceiveFile();
    } catch (...) {
        abandon();
        throw;
    }
    m_receive = std::move(file);
    m_client.SetRcvdStream(m_receive.get());

    bool failed = false;
    m_stopReason.clear();
    try {
        if (!startUp)
            m.options.ClosePanel();
        m.memo.clear();
        m.documents.LoadDocument(WaitingPage);
        m_client.Get();
    } catch (const EHttpException&) {
        failed = true;
    } catch (...) {
        ReleaseReceiveFile();
        abandon();
        throw;
    }
    // A document cut short at the size limit, or by a write that failed
    // (a full disk), is not left behind.
    const bool cutShort = !m_stopReason.isEmpty() || m_receive->error() != QFileDevice::NoError;
    ReleaseReceiveFile();
    if (cutShort)
        QFile::remove(m.receiveFile);

    try {
        ShowOutcome(variant, failed);
    } catch (...) {
        abandon();
        throw;
    }
    m_downloading = false;
    if (startUp) {
        m.options.ClosePanel();
        m.documents.ShowStatus(m.settings.Url());
    }
}

void WebFetch::ShowOutcome(Variant variant, bool failed) {
    // Checks run in priority order: a user cancel (start-up variant only), then a stop reason,
    // then an HTTP error such as "Connection to Net Failed : 404 Not Found". Only when none
    // applies is the received file loaded as a web page.
    if (variant == Variant::StartUp && DownloadCancelled) {
        m.memo.clear();
        m.memo.setPlainText(CancelledText);
        DownloadCancelled = false;
    } else if (!m_stopReason.isEmpty()) {
        m.memo.setPlainText(FailedPrefix + m_stopReason);
    } else if (failed) {
        m.memo.setPlainText(FailedPrefix + QString::number(m_client.StatusCode()) +
                            QLatin1Char(' ') + m_client.ReasonPhrase());
    } else {
        m.documents.LoadWebPage(m.receiveFile, m_client.ContentType());
    }
}

void WebFetch::CancelWebFetch() {
    // The flags are set here; FetchWebDocument reads DownloadCancelled after Get returns, and only
    // the start-up variant shows the cancelled text.
    m_client.Abort();
    m_downloading = false;
    DownloadCancelled = true;
    m.options.ClosePanel();
    m.memo.setFocus();
}

// The bytes themselves reach the receive file through the client's stream; this handler only
// enforces the limit and shows progress.
void WebFetch::HttpCli1DocData(const char* buffer, int len) {
    (void)buffer;
    (void)len;
    // The test is strictly "greater than", so with a 4 MiB limit a document of exactly 4194304
    // bytes is still accepted.
    if (m_client.RcvdCount() > m_maxBytes) {
        // This block would take the document past the limit: it is not
        // written, and the transfer ends here.
        m_stopReason = TooLargeReason(m_maxBytes);
        m_client.Abort();
        return;
    }
    m.memo.clear();
    // The whole progress text is rewritten on each block, with the count of bytes received so far.
    m.memo.setPlainText(ProgressText(m.settings.Url(), m_client.RcvdCount()));
}
