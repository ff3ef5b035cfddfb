// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// Keeps the program to one instance per user.
//
// Instances meet at a local socket named after the application title and the
// display, in a folder only the user may enter: the runtime folder
// ($XDG_RUNTIME_DIR), else a folder in the user's cache folder (said on
// standard error). One instance runs per display: a launch in another
// session starts its own. The first instance listens there; a later one
// connects, hands over its command-line text and waits until the first has
// handled it. Only a peer of the same user is answered or talked to.
//
// The first instance holds a lock file beside the socket for as long as it
// runs. A launch that finds the lock free becomes the instance (a socket left
// by one that crashed is removed); a launch that finds it held never does: it
// keeps trying to reach the running instance for a bounded time, also when
// that one is stopped, out of descriptors or has a full queue, and then gives
// up. So two launches at the same moment end with exactly one instance.
//
// Messages are a 4-byte big-endian length and the text in UTF-8, so a text
// of any length is carried; the answer is one byte, sent after the receiving
// instance's handler returned. The first instance reads without blocking, so
// a slow or silent peer holds nothing up.
class TMainInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,  // this process is the instance: it listens for later launches
        Second, // another instance runs: hand over and end
        Alone,  // the meeting place cannot be used: run without the check
        // an instance runs but could not be reached in time: end without
        // handing over
        Unreachable,
    };
    enum class HandOffResult { Done, NoAnswer, Refused };

    // Largest text handed over (the sender refuses a longer one, the first
    // instance drops a peer that announces one). A command line names a
    // document or "-clip"; this is far beyond any path and well within what
    // a document may hold.
    static constexpr qint64 MaxText = qint64{16} * 1024 * 1024;
    // How long a launch tries to reach a running instance.
    static constexpr int ClaimTimeoutMs = 5000;

    explicit TMainInstance(const QString& title, QObject* parent = nullptr);
    ~TMainInstance() override;

    // Full path of the socket for `title` (the folder is made when missing).
    static QString SocketPath(const QString& title);

    // Decides this process's role, waiting at most `timeoutMs` for a running
    // instance to take the connection; as the first instance it listens from
    // now on. A second instance keeps its connection for HandOff.
    Role Claim(int timeoutMs = ClaimTimeoutMs);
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
    class Peer;
    bool Listen();
    void StopListening();
    void ReleaseLock();
    void Accept();
    void ReadFrom(Peer* peer);
    void Serve(Peer* peer);
    void ServeWaiting();

    QString m_title;
    QString m_path;
    QString m_error;
    int m_listener = -1;                 // the first instance's listening socket
    QSocketNotifier* m_accept = nullptr; // wakes Accept
    quint64 m_socketDevice = 0;          // the socket file as bound, removed on
    quint64 m_socketInode = 0;           // destruction only while it is ours
    int m_toFirst = -1;                  // a second instance's connection
    int m_lock = -1;                     // the first instance's lock file
    std::function<void(const QString&)> m_handler;
};
