// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/WebClient.h"

#include <QString>
#include <functional>
#include <memory>

class DocumentArea;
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
class WebFetch {
public:
    enum class Variant { StartUp, Test };

    static const QString WaitingPage;
    static const QString CancelledText;
    static const QString FailedPrefix;
    static const QString AddressRefusal;

    // Pieces of the options area that the fetch reads and drives; an empty
    // getter reads as "", an empty action does nothing.
    struct OptionHooks {
        std::function<QString()> url;       // the address field
        std::function<QString()> proxyHost; // the proxy host field
        std::function<QString()> proxyPort; // the proxy port field
        // Makes "File from the Internet" the start-up choice.
        std::function<void()> selectStartURL;
        // Opens the options panel, hiding the live controls.
        std::function<void()> openOptionsPanel;
        // The panel's OK: saves the fields, closes it, brings the controls back.
        std::function<void()> closeOptionsPanel;
    };

    struct Parts {
        QTextEdit& memo;
        DocumentArea& documents;
        // The main window's flag, read by Play and by the editor's mouse.
        bool& downloading;
        // A command-line or hand-off request waiting to be served.
        const QString& launchMode;
        QString receiveFile;
        // Shown and hidden by the start-up variant.
        QWidget& panOptions;
        QWidget& panMemo;
        QWidget& btnPlay;
        std::function<void(QWidget*)> elasticRefresh;
        OptionHooks options;
    };

    explicit WebFetch(Parts parts);
    ~WebFetch();
    WebFetch(const WebFetch&) = delete;
    WebFetch& operator=(const WebFetch&) = delete;

    void SetOptionHooks(OptionHooks hooks) { m.options = std::move(hooks); }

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
    QString Option(const std::function<QString()>& getter) const;
    void Run(const std::function<void()>& action) const;
    void Refresh(QWidget& control) const;
    void ShowOnlyEditorAndPlay();
    // Creates (or truncates) and locks the receive file, a regular file of
    // this user's reached without following a link, or raises
    // "Cannot create file".
    std::unique_ptr<QFile> CreateReceiveFile() const;
    void ReleaseReceiveFile();
    void ShowOutcome(Variant variant, bool failed);

    Parts m;
    WebClient m_client;
    std::unique_ptr<QFile> m_receive;
    qint64 m_maxBytes;
    // Why this fetch stopped the transfer itself; empty when it did not.
    QString m_stopReason;
};
