// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/DurableFile.h"

#include "platform/base/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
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

constexpr int kTempDigits = 8;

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

// The name of a write in progress: ".NAME-xxxxxxxx.tmp" beside the target.
QByteArray TempPrefix(const QFileInfo& target) {
    return '.' + QFile::encodeName(target.fileName()) + '-';
}

bool IsLeftover(const char* entry, const QByteArray& prefix) {
    const QByteArrayView name(entry);
    if (name.size() != prefix.size() + kTempDigits + 4 || !name.startsWith(prefix) ||
        !name.endsWith(".tmp"))
        return false;
    for (char c : name.sliced(prefix.size(), kTempDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Removes what interrupted writes of `target` left beside it.
void RemoveLeftovers(const QFileInfo& target) {
    const QByteArray folder = QFile::encodeName(target.path());
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const QByteArray prefix = TempPrefix(target);
    while (const dirent* entry = ::readdir(dir)) {
        if (IsLeftover(entry->d_name, prefix))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Creates a new file with a name of its own beside `target`.
int CreateSibling(const QString& target, QByteArray* name) {
    const QFileInfo info(target);
    const QByteArray stem = QFile::encodeName(info.path()) + '/' + TempPrefix(info);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = stem +
                QByteArray::number(QRandomGenerator::global()->generate(), 16)
                    .rightJustified(kTempDigits, '0') +
                ".tmp";
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Whether `targetName` may be replaced: it names nothing yet, or a regular
// file whose permission bits allow writing; `old` is then its state.
bool MayReplace(const QByteArray& targetName, struct stat& old, bool& exists) {
    exists = ::stat(targetName.constData(), &old) == 0;
    return !exists || (S_ISREG(old.st_mode) && !ModeIsReadOnly(old, targetName));
}

// Makes the finished file `tempName` (open as `fd`, beside the target) the
// target: the old file's permissions and owner, flushed, then renamed over
// it. The temporary file is removed on a failure.
bool Commit(Fd& fd, const QByteArray& tempName, const QByteArray& targetName, bool exists,
            const struct stat& old) {
    bool stored = fd.valid();
    if (stored && exists) {
        stored = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
        if (stored && ::geteuid() == 0)
            stored = ::fchown(fd.get(), old.st_uid, old.st_gid) == 0;
    }
    stored = stored && ::fsync(fd.get()) == 0;
    stored = fd.close() && stored;
    stored = stored && ::rename(tempName.constData(), targetName.constData()) == 0;
    if (!stored) {
        ::unlink(tempName.constData());
        return false;
    }
    // Until the folder is flushed the new name may not survive a power cut:
    // a failure here is a failed write, and the next write stores it again.
    return SyncFolder(QFileInfo(QFile::decodeName(targetName)).path());
}

bool TryReplace(const QString& path, const QByteArray& content) {
    const QByteArray targetName = QFile::encodeName(ResolveTarget(path));
    struct stat old {};
    bool exists = false;
    if (!MayReplace(targetName, old, exists))
        return false;
    const QFileInfo target(QFile::decodeName(targetName));
    RemoveLeftovers(target);
    QByteArray tempName;
    Fd fd(CreateSibling(target.absoluteFilePath(), &tempName));
    if (!fd.valid())
        return false;
    if (!WriteAll(fd.get(), content)) {
        fd.close();
        ::unlink(tempName.constData());
        return false;
    }
    return Commit(fd, tempName, targetName, exists, old);
}

} // namespace

void DurableFile::CreateEmpty(const QString& path) {
    const QString target = QFileInfo(path).absoluteFilePath();
    Fd fd(::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                 0666));
    if (!fd.valid()) {
        if (errno == EEXIST)
            return;
        throw Failure::CannotCreateFile(target);
    }
    if (!fd.close() || !SyncFolder(QFileInfo(target).path()))
        throw Failure::CannotCreateFile(target);
}

void DurableFile::Replace(const QString& path, const QByteArray& content) {
    if (!TryReplace(path, content))
        throw Failure::CannotCreateFile(QFileInfo(path).absoluteFilePath());
}

QString DurableFile::NewSibling(const QString& path) {
    const QString target = ResolveTarget(path);
    struct stat old {};
    bool exists = false;
    QByteArray tempName;
    if (MayReplace(QFile::encodeName(target), old, exists)) {
        RemoveLeftovers(QFileInfo(target));
        Fd fd(CreateSibling(target, &tempName));
        if (fd.close())
            return QFile::decodeName(tempName);
    }
    throw Failure::CannotCreateFile(QFileInfo(path).absoluteFilePath());
}

void DurableFile::Adopt(const QString& sibling, const QString& path) {
    const QByteArray tempName = QFile::encodeName(sibling);
    const QByteArray targetName = QFile::encodeName(ResolveTarget(path));
    struct stat old {};
    bool exists = false;
    bool stored = MayReplace(targetName, old, exists);
    if (stored) {
        Fd fd(::open(tempName.constData(), O_WRONLY | O_CLOEXEC));
        stored = Commit(fd, tempName, targetName, exists, old);
    }
    if (!stored) {
        ::unlink(tempName.constData());
        throw Failure::CannotCreateFile(QFileInfo(path).absoluteFilePath());
    }
}

QByteArray DurableFile::Read(const QString& path, qint64 maxBytes) {
    const QString full = QFileInfo(path).absoluteFilePath();
    const QByteArray name = QFile::encodeName(full);
    // A device is not even opened: opening some has effects of its own.
    struct stat named {};
    if (::stat(name.constData(), &named) != 0 || !S_ISREG(named.st_mode))
        throw Failure::CannotOpenFile(full);
    // Opening a FIFO without a writer would wait for one (put there since
    // the check above): the descriptor opens at once and is refused below.
    Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        throw Failure::CannotOpenFile(full);
    QByteArray bytes;
    if (ReadStream(fd.get(), maxBytes, bytes) != StreamResult::Done)
        throw Failure::CannotOpenFile(full);
    return bytes;
}

DurableFile::StreamResult DurableFile::ReadStream(int fd, qint64 maxBytes, QByteArray& bytes) {
    bytes.clear();
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return StreamResult::Failed;
        }
        if (n == 0)
            return StreamResult::Done;
        // A file may grow while it is read: the limit holds for what is read.
        if (bytes.size() + n > maxBytes)
            return StreamResult::TooLarge;
        bytes.append(chunk, n);
    }
}
