// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/DurableFile.h"

#include "platform/base/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <sys/file.h>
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
    // Gives the descriptor up without closing it.
    int take() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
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
// The target's name is cut to this many bytes in a temporary name, so that
// a target whose name is near the limit of 255 bytes still gets one.
constexpr qsizetype kTempStemBytes = 32;
// A leftover whose lock cannot be looked at (another user's) is taken as
// abandoned once it has not been written to for this long.
constexpr time_t kAbandonedAfterSeconds = 60;

// The file a path names, following symbolic links; the path itself when it
// names nothing yet.
QString ResolveTarget(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

bool WriteAll(int fd, const char* p, qsizetype left) {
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

bool WriteAll(int fd, const QByteArray& content) {
    return WriteAll(fd, content.constData(), content.size());
}

// Copies what `from` holds, from its start, to `to`.
bool CopyAll(int from, int to) {
    if (::lseek(from, 0, SEEK_SET) != 0)
        return false;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(from, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!WriteAll(to, chunk, n))
            return false;
    }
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

// The name of a write in progress: ".NAME-xxxxxxxx.tmp" beside the target,
// NAME cut short (at a character's boundary) when it is long.
QByteArray TempPrefix(const QFileInfo& target) {
    QByteArray name = QFile::encodeName(target.fileName());
    if (name.size() > kTempStemBytes) {
        qsizetype cut = kTempStemBytes;
        while (cut > 0 && (static_cast<uchar>(name.at(cut)) & 0xC0) == 0x80)
            --cut;
        name.truncate(cut);
    }
    return '.' + name + '-';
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

// Removes the leftover `name` in the folder `dir` when no write is filling
// it. A write holds a lock on its file from its creation to its rename, and
// a lock goes with the process that held it, so an unlocked one is
// abandoned; one this user cannot open is judged by its age instead.
void RemoveIfAbandoned(int dir, const char* name) {
    struct stat st {};
    Fd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == EACCES && ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && ::time(nullptr) - st.st_mtime > kAbandonedAfterSeconds)
            ::unlinkat(dir, name, 0);
        return;
    }
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Removed under the lock, and only while the name still means that file:
    // a write that creates a file and has not yet locked it finds it gone
    // once it holds the lock, and takes another name.
    struct stat now {};
    if (::fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
        now.st_ino == st.st_ino)
        ::unlinkat(dir, name, 0);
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
            RemoveIfAbandoned(::dirfd(dir), entry->d_name);
    }
    ::closedir(dir);
}

// Creates a new file with a name of its own beside `target`, locked for as
// long as it stays open. It replaces an existing file only once that file's
// permissions are applied, so until then it is the writer's alone: others
// who may enter the folder cannot read a private document while it is
// written.
int CreateSibling(const QString& target, bool replacesExisting, QByteArray* name) {
    const QFileInfo info(target);
    const QByteArray stem = QFile::encodeName(info.path()) + '/' + TempPrefix(info);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = stem +
                QByteArray::number(QRandomGenerator::global()->generate(), 16)
                    .rightJustified(kTempDigits, '0') +
                ".tmp";
        Fd fd(::open(name->constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     replacesExisting ? 0600 : 0666));
        if (!fd.valid()) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Another write's clean-up may have removed it before the lock was
        // taken: then it is no longer linked, and another name is tried.
        struct stat st {};
        if (::flock(fd.get(), LOCK_EX) == 0 && ::fstat(fd.get(), &st) == 0 && st.st_nlink > 0) {
            return fd.take();
        }
    }
    return -1;
}

// Whether `targetName` may be written: it names nothing yet, or a regular
// file whose permission bits allow writing; `old` is then its state.
bool MayReplace(const QByteArray& targetName, struct stat& old, bool& exists) {
    exists = ::stat(targetName.constData(), &old) == 0;
    return !exists || (S_ISREG(old.st_mode) && !ModeIsReadOnly(old, targetName));
}

// Whether a failure to create a file (its errno) means that the folder takes
// no new file from this user, while the file in it may still be writable. A
// full disk is not such a failure: writing in place would then destroy the
// old content without room for the new.
bool FolderRefusesNewFiles(int error) {
    return error == EACCES || error == EPERM;
}

// Another name of the same file (a hard link) would keep the old content
// if the file were replaced by a new one: such a file is written in place.
bool HasOtherNames(bool exists, const struct stat& old) {
    return exists && old.st_nlink > 1;
}

// Writes the file `targetName` itself: overwritten from its start by `fill`
// with `size` bytes, cut to that size, flushed. The way when no new file can
// be put in its place (a folder the user cannot write, a file with other
// names or another owner). The room for the new content is claimed before
// the old is touched, so a full disk leaves the file as it was; a failure
// half-way through the writing itself leaves the file incomplete.
bool WriteInPlace(const QByteArray& targetName, off_t size, const std::function<bool(int)>& fill) {
    Fd fd(::open(targetName.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Two writers in place take turns.
    ::flock(fd.get(), LOCK_EX);
    if (size > 0 && ::posix_fallocate(fd.get(), 0, size) != 0)
        return false;
    const bool written =
        fill(fd.get()) && ::ftruncate(fd.get(), size) == 0 && ::fsync(fd.get()) == 0;
    return fd.close() && written;
}

enum class Committed { Stored, Failed, NeedsInPlace };

// Makes the finished file `tempName` (open and locked as `fd`, beside the
// target) the target: the old file's permissions and owner, flushed, then
// renamed over it; the temporary file is removed on a failure. A
// replacement that cannot have the old file's owner is not made
// (NeedsInPlace, the temporary file left as it is): the file is then to be
// written in place, so that it stays its owner's.
Committed Commit(Fd& fd, const QByteArray& tempName, const QByteArray& targetName, bool exists,
                 const struct stat& old) {
    bool stored = fd.valid();
    if (stored && exists) {
        struct stat fresh {};
        stored = ::fstat(fd.get(), &fresh) == 0;
        if (stored && (fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
            ::fchown(fd.get(), old.st_uid, old.st_gid) != 0)
            return Committed::NeedsInPlace;
        stored = stored && ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    }
    stored = stored && ::fsync(fd.get()) == 0;
    // Renamed while still locked, so that no clean-up takes it first.
    stored = stored && ::rename(tempName.constData(), targetName.constData()) == 0;
    stored = fd.close() && stored;
    if (!stored) {
        ::unlink(tempName.constData());
        return Committed::Failed;
    }
    // Until the folder is flushed the new name may not survive a power cut:
    // a failure here is a failed write, and the next write stores it again.
    return SyncFolder(QFileInfo(QFile::decodeName(targetName)).path()) ? Committed::Stored
                                                                       : Committed::Failed;
}

bool TryReplace(const QString& path, const QByteArray& content) {
    const QByteArray targetName = QFile::encodeName(ResolveTarget(path));
    struct stat old {};
    bool exists = false;
    if (!MayReplace(targetName, old, exists))
        return false;
    const auto fill = [&content](int fd) { return WriteAll(fd, content); };
    const auto size = static_cast<off_t>(content.size());
    if (HasOtherNames(exists, old))
        return WriteInPlace(targetName, size, fill);
    const QFileInfo target(QFile::decodeName(targetName));
    RemoveLeftovers(target);
    QByteArray tempName;
    Fd fd(CreateSibling(target.absoluteFilePath(), exists, &tempName));
    if (!fd.valid())
        return exists && FolderRefusesNewFiles(errno) && WriteInPlace(targetName, size, fill);
    if (!WriteAll(fd.get(), content)) {
        fd.close();
        ::unlink(tempName.constData());
        return false;
    }
    switch (Commit(fd, tempName, targetName, exists, old)) {
    case Committed::Stored:
        return true;
    case Committed::Failed:
        return false;
    case Committed::NeedsInPlace:
        break;
    }
    fd.close();
    ::unlink(tempName.constData());
    return WriteInPlace(targetName, size, fill);
}

// The siblings this process is filling (NewSibling), each held open, and so
// locked, until it is adopted or discarded.
struct HeldSiblings {
    std::mutex lock;
    std::map<QByteArray, int> fds;

    static HeldSiblings& Get() {
        static HeldSiblings held;
        return held;
    }
    void Hold(const QByteArray& name, int fd) {
        const std::lock_guard<std::mutex> guard(lock);
        fds[name] = fd;
    }
    // The descriptor held for `name`, or -1; no longer held.
    int Take(const QByteArray& name) {
        const std::lock_guard<std::mutex> guard(lock);
        const auto it = fds.find(name);
        if (it == fds.end())
            return -1;
        const int fd = it->second;
        fds.erase(it);
        return fd;
    }
};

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
        int fd = CreateSibling(target, exists, &tempName);
        // A folder that takes no new file: the content waits in the
        // temporary folder, and Adopt writes it into the file in place.
        if (fd < 0 && exists && FolderRefusesNewFiles(errno))
            fd = CreateSibling(QDir::tempPath() + QLatin1Char('/') + QFileInfo(target).fileName(),
                               exists, &tempName);
        if (fd >= 0) {
            HeldSiblings::Get().Hold(tempName, fd);
            return QFile::decodeName(tempName);
        }
    }
    throw Failure::CannotCreateFile(QFileInfo(path).absoluteFilePath());
}

void DurableFile::Adopt(const QString& sibling, const QString& path) {
    const QByteArray tempName = QFile::encodeName(sibling);
    const QByteArray targetName = QFile::encodeName(ResolveTarget(path));
    const int held = HeldSiblings::Get().Take(tempName);
    Fd fd(held >= 0 ? held : ::open(tempName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat old {};
    bool exists = false;
    Committed committed = Committed::Failed;
    bool stored = false;
    if (fd.valid() && MayReplace(targetName, old, exists)) {
        const bool beside = QFileInfo(sibling).absolutePath() ==
                            QFileInfo(QFile::decodeName(targetName)).absolutePath();
        committed = beside && !HasOtherNames(exists, old)
                        ? Commit(fd, tempName, targetName, exists, old)
                        : Committed::NeedsInPlace;
        struct stat copied {};
        stored = committed == Committed::Stored ||
                 (committed == Committed::NeedsInPlace && ::fstat(fd.get(), &copied) == 0 &&
                  WriteInPlace(targetName, copied.st_size,
                               [&fd](int to) { return CopyAll(fd.get(), to); }));
    }
    if (committed != Committed::Stored)
        ::unlink(tempName.constData());
    if (!stored)
        throw Failure::CannotCreateFile(QFileInfo(path).absoluteFilePath());
}

void DurableFile::Discard(const QString& sibling) {
    const QByteArray tempName = QFile::encodeName(sibling);
    Fd fd(HeldSiblings::Get().Take(tempName));
    ::unlink(tempName.constData());
}

QByteArray DurableFile::Read(const QString& path, qint64 maxBytes) {
    // A name longer than any path (a text handed over as one may be
    // megabytes long) names no file: refused before any work on it.
    if (path.size() > PATH_MAX)
        throw Failure::CannotOpenFile(path);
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
    // Straight into a buffer of the file's size (a big file read in chunks
    // and appended costs three times as much); one that grew meanwhile is
    // read on as a stream.
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype have = 0;
    while (have < bytes.size()) {
        const ssize_t n =
            ::read(fd.get(), bytes.data() + have, static_cast<size_t>(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure::CannotOpenFile(full);
        if (n == 0)
            break;
        have += n;
    }
    bytes.truncate(have);
    if (have == st.st_size) {
        QByteArray more;
        if (ReadStream(fd.get(), maxBytes - have, more) != StreamResult::Done)
            throw Failure::CannotOpenFile(full);
        bytes.append(more);
    }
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
