#include "settings/DurableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a file descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and reports whether the close succeeded.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// The file a path names, following symbolic links; the path itself when it
// names nothing yet.
QString ResolveTarget(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

bool WriteAll(int fd, const QByteArray& content) {
    const char* p = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool SyncFolder(const QString& folder) {
    Fd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return false;
    const bool synced = ::fsync(dir.get()) == 0;
    return dir.close() && synced;
}

bool ModeIsReadOnly(const struct stat& st, const QByteArray& path) {
    // The superuser may write anything, so the kernel's own check would let
    // it through: then a file counts as read-only when no write bit is set.
    if (::geteuid() == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0;
}

// Creates a new file with a name of its own beside `target`.
int CreateSibling(const QString& target, QByteArray* name) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            QStringLiteral("%1/.%2-%3.tmp")
                .arg(info.path(), info.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        *name = QFile::encodeName(candidate);
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool DurableFile::CreateEmpty(const QString& path) {
    const QString target = QFileInfo(path).absoluteFilePath();
    Fd fd(::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                 0666));
    if (!fd.valid())
        return errno == EEXIST;
    return fd.close() && SyncFolder(QFileInfo(target).path());
}

bool DurableFile::Replace(const QString& path, const QByteArray& content) {
    const QString target = ResolveTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || ModeIsReadOnly(old, targetName)))
        return false;

    QByteArray tempName;
    Fd fd(CreateSibling(target, &tempName));
    if (!fd.valid())
        return false;
    bool stored = true;
    if (exists) {
        stored = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
        if (stored && ::geteuid() == 0)
            stored = ::fchown(fd.get(), old.st_uid, old.st_gid) == 0;
    }
    stored = stored && WriteAll(fd.get(), content) && ::fsync(fd.get()) == 0;
    stored = fd.close() && stored;
    stored = stored && ::rename(tempName.constData(), targetName.constData()) == 0;
    if (!stored) {
        ::unlink(tempName.constData());
        return false;
    }
    // Until the folder is flushed the new name may not survive a power cut:
    // a failure here is a failed write, and the next write stores it again.
    return SyncFolder(QFileInfo(target).path());
}
