// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/WebDownload.h"
#include "platform/http/web/WebClient.h"

#include <QString>
#include <functional>
#include <memory>

class DocumentAccess;
class FetchSettings;
class LaunchRequest;
class OptionsDoor;
class QFile;
class QTextEdit;
class QWidget;

// Fills the editor with a document fetched over HTTP, in one of two
// variants: at start-up, when the saved start-up source is a file from the
// Internet, and on the options panel's Test button.
//
// The response body streams into the receive file while the editor shows
// the waiting page and then a progress text that counts the bytes; at the
// end the editor shows the received document (RTF, plain text, or a web
// page's article as readable text) or a failure text. The GET blocks the
// handler that started it but runs the window's events meanwhile, so Play
// can cancel at any moment.
//
// The receive file is held open and locked by the running fetch only; a
// second fetch started meanwhile fails to create it and leaves the running
// one undisturbed.
//
// A document larger than a document may be (DocumentFile::kMaxLoadBytes) is
// not fetched to its end: the transfer stops at the limit, and, as when the
// receive file cannot be written (a full disk), the part received is removed
// and the editor shows the failure text with the reason.
class WebFetch : public WebDownload {
public:
    enum class Variant { StartUp, Test };

    static const QString WaitingPage;
    static const QString CancelledText;
    static const QString FailedPrefix;
    static const QString AddressRefusal;

    struct Parts {
        QTextEdit& memo;
        DocumentAccess& documents;
        // A command-line or hand-off request waiting to be served.
        const LaunchRequest& launch;
        // The options panel, opened and closed around a fetch, and its
        // address fields.
        OptionsDoor& options;
        FetchSettings& settings;
        QString receiveFile;
        // Shown and hidden by the start-up variant.
        QWidget& panOptions;
        QWidget& panMemo;
        QWidget& btnPlay;
        std::function<void(QWidget*)> elasticRefresh;
    };

    explicit WebFetch(Parts parts);
    ~WebFetch() override;
    WebFetch(const WebFetch&) = delete;
    WebFetch& operator=(const WebFetch&) = delete;

    WebClient& HttpCli1() { return m_client; }

    // An address the fetch accepts: its first four characters, in upper
    // case, are "HTTP".
    static bool AddressAccepted(const QString& address);
    // The text shown while the body arrives.
    static QString ProgressText(const QString& address, qint64 received);

    // Runs a fetch to its end. The test variant first refuses an address
    // that is not accepted, with a message box.
    void FetchWebDocument(Variant variant);
    // Play while a fetch runs: ends it and brings the full window back.
    void CancelWebFetch();
    // WebDownload: set while a fetch runs (read by Play and by the
    // editor's mouse); Play's cancel; the two variants.
    bool Downloading() const override { return m_downloading; }
    void CancelDownload() override { CancelWebFetch(); }
    void FetchStartUp() override { FetchWebDocument(Variant::StartUp); }
    void FetchTest() override { FetchWebDocument(Variant::Test); }

    // True while a fetch holds the receive file.
    bool Running() const { return m_receive != nullptr; }
    // The largest document fetched (tests make it small).
    void SetMaxDocumentBytes(qint64 bytes) { m_maxBytes = bytes; }
    // The failure text's reason for a document over that size.
    static QString TooLargeReason(qint64 maxBytes);

    // The client's events.
    void HttpCli1DocData(const char* buffer, int len);
    void HttpCli1RequestDone() {}

    // Set by a cancel, read by the start-up variant when the GET has ended.
    bool DownloadCancelled = false;

private:
    void Refresh(QWidget& control) const;
    void ShowOnlyEditorAndPlay();
    // Creates (or truncates) and locks the receive file, a regular file of
    // this user's reached without following a link, or raises
    // "Cannot create file".
    std::unique_ptr<QFile> CreateReceiveFile() const;
    void ReleaseReceiveFile();
    void ShowOutcome(Variant variant, bool failed);

    Parts m;
    bool m_downloading = false;
    WebClient m_client;
    std::unique_ptr<QFile> m_receive;
    qint64 m_maxBytes;
    // Why this fetch stopped the transfer itself; empty when it did not.
    QString m_stopReason;
};
