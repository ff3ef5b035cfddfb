// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace TestSupport {

// Points this process's own connections to the sound server at `address`
// for a scope.
class ScopedSoundServer {
public:
    explicit ScopedSoundServer(const QString& address)
        : m_had(qEnvironmentVariableIsSet("PULSE_SERVER")), m_old(qgetenv("PULSE_SERVER")) {
        qputenv("PULSE_SERVER", address.toLocal8Bit());
    }
    ~ScopedSoundServer() {
        if (m_had)
            qputenv("PULSE_SERVER", m_old);
        else
            qunsetenv("PULSE_SERVER");
    }
    ScopedSoundServer(const ScopedSoundServer&) = delete;
    ScopedSoundServer& operator=(const ScopedSoundServer&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// A PulseAudio server of the test's own, playing into a null sink, in a
// folder of its own: unlike the server of the whole test run it can be
// killed, stopped or cut off, and started again at the same address.
class PrivateSoundServer {
public:
    PrivateSoundServer() { m_dir.setAutoRemove(true); }
    ~PrivateSoundServer() { Kill(); }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    static bool Installed() {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
    }

    // "unix:<socket>", for PULSE_SERVER.
    QString Address() const { return QStringLiteral("unix:") + Socket(); }
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), Address());
        return env;
    }

    // Starts the server (again, after Kill) and waits until it answers.
    bool Start() {
        Kill();
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path() + QStringLiteral("/pulse"));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(env);
        m_process->setStandardOutputFile(m_dir.path() + QStringLiteral("/log"));
        m_process->setStandardErrorFile(m_dir.path() + QStringLiteral("/log"), QIODevice::Append);
        m_process->start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
             QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--system=false"), QStringLiteral("-n"),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                 Socket(),
             QStringLiteral("--load=module-null-sink sink_name=pv_private"),
             QStringLiteral("--load=module-always-sink")});
        if (!m_process->waitForStarted(5000))
            return false;
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            if (Pactl({QStringLiteral("info")}))
                return Pactl({QStringLiteral("set-default-sink"), QStringLiteral("pv_private")});
            if (m_process->state() != QProcess::Running)
                return false;
            QThread::msleep(50);
        }
        return false;
    }

    void Kill() {
        if (!m_process)
            return;
        if (m_process->state() == QProcess::Running) {
            ::kill(pid_t(m_process->processId()), SIGKILL);
            m_process->waitForFinished(5000);
        }
        m_process.reset();
    }
    void Freeze() { Signal(SIGSTOP); }
    void Thaw() { Signal(SIGCONT); }
    // Closes every client's connection and takes no new ones; the server
    // itself goes on.
    bool CutOff() {
        return Pactl(
            {QStringLiteral("unload-module"), QStringLiteral("module-native-protocol-unix")});
    }

    // The ways a desktop takes a server from its clients, by name: "killed"
    // (kill -9), "frozen" (stopped, as a hung server) and "cut off".
    static QStringList Breaks() {
        return {QStringLiteral("killed"), QStringLiteral("frozen"), QStringLiteral("cut off")};
    }
    bool Break(const QString& how) {
        if (how == u"killed")
            Kill();
        else if (how == u"frozen")
            Freeze();
        else
            return CutOff();
        return true;
    }

    // A unix socket that takes connections and never answers them, as a
    // server that has hung before its clients came.
    class Mute {
    public:
        explicit Mute(const QString& path);
        ~Mute();
        Mute(const Mute&) = delete;
        Mute& operator=(const Mute&) = delete;
        bool Listening() const { return m_fd >= 0; }

    private:
        int m_fd = -1;
    };

private:
    QString Socket() const { return m_dir.path() + QStringLiteral("/native"); }
    void Signal(int signal) {
        if (m_process && m_process->state() == QProcess::Running)
            ::kill(pid_t(m_process->processId()), signal);
    }
    // Unloading the protocol module cuts pactl off too: its answer may not
    // come, so only a clean start counts.
    bool Pactl(const QStringList& arguments) const {
        QProcess pactl;
        pactl.setProcessEnvironment(Environment());
        pactl.start(QStringLiteral("pactl"), arguments);
        if (!pactl.waitForFinished(5000)) {
            pactl.kill();
            pactl.waitForFinished();
            return false;
        }
        return pactl.exitStatus() == QProcess::NormalExit &&
               (pactl.exitCode() == 0 || arguments.first() == u"unload-module");
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
};

inline PrivateSoundServer::Mute::Mute(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (size_t(name.size()) >= sizeof address.sun_path)
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0 && (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                      ::listen(m_fd, 8) != 0)) {
        ::close(m_fd);
        m_fd = -1;
    }
}

inline PrivateSoundServer::Mute::~Mute() {
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace TestSupport
