// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Keeps the program to one instance per user.
//
// Instances meet at a local socket named after the application title, in the
// user's runtime folder ($XDG_RUNTIME_DIR, else a per-user name in the
// temporary folder). The first instance listens there; a later one connects,
// hands over its command-line text and waits until the first has handled it.
// Only a peer of the same user is answered or talked to. A socket left by an
// instance that crashed is removed by the next start, and a lock file around
// the claim makes two launches at the same moment end with exactly one
// instance.
//
// Messages are a 4-byte big-endian length and the text in UTF-8, so a text
// of any length is carried; the answer is one byte, sent after the receiving
// instance's handler returned.
class TMainInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,  // this process is the instance: it listens for later launches
        Second, // another instance runs: hand over and end
        Alone,  // the meeting place cannot be used: run without the check
    };
    enum class HandOffResult { Done, NoAnswer, Refused };

    // Largest text accepted from a peer.
    static constexpr qint64 MaxText = qint64{16} * 1024 * 1024;

    explicit TMainInstance(const QString& title, QObject* parent = nullptr);
    ~TMainInstance() override;

    // Full path of the socket for `title` (the folder is made when missing).
    static QString SocketPath(const QString& title);

    // Decides this process's role; as the first instance it listens from now
    // on. A second instance keeps its connection for HandOff.
    Role Claim();
    // Why the last Claim or HandOff did not succeed, for the user.
    QString ErrorText() const { return m_error; }

    // Second instance: sends `text` and waits at most `timeoutMs` in all for
    // the first instance's answer.
    HandOffResult HandOff(const QString& text, int timeoutMs);

    // First instance: runs for each text handed over, on this object's
    // thread, before the sender is answered. Texts arriving while no handler
    // is set wait for one.
    void SetHandler(std::function<void(const QString&)> handler);

private:
    void Accept();
    void ReadFrom(QLocalSocket* socket);
    void Serve(QLocalSocket* socket, const QString& text);
    void ServeWaiting();

    QString m_title;
    QString m_path;
    QString m_error;
    QLocalServer* m_server = nullptr;
    QLocalSocket* m_toFirst = nullptr;
    std::function<void(const QString&)> m_handler;
    QList<QPointer<QLocalSocket>> m_waiting;
};
