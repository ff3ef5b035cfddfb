// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/BuildPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace TestSupport {

// A fresh copy of the shipped files in a temporary folder, removed when the
// object goes. `path()` ends without a separator; `folder()` with one.
class TempAppFolder {
public:
    TempAppFolder() {
        const QString source = BuildPaths::Shipped();
        QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QDir(source).relativeFilePath(file);
            const QString target = m_dir.path() + QLatin1Char('/') + relative;
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::ReadOther);
        }
        QDir().mkpath(m_dir.path() + QStringLiteral("/MyReadings"));
    }
    QString path() const { return m_dir.path(); }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString& relative) const { return folder() + relative; }

private:
    QTemporaryDir m_dir;
};

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// A full disk, as the process sees it: writes past `bytes` fail with EFBIG
// (the signal that would end the process is ignored) for as long as this
// lives. Whether the limit took is `Set()`.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        rlimit tight = m_old;
        tight.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~FileSizeLimit() {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = SIG_DFL;
    bool m_set = false;
};

} // namespace TestSupport
