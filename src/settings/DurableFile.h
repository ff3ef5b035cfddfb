#pragma once

#include <QByteArray>
#include <QString>

// Stores a small file whole: the new content goes into a fresh file beside
// the old one, is flushed to the disk, and then takes the old file's name in
// one step, so that a crash, a full disk or a power cut at any moment leaves
// either the whole old file or the whole new one.
//
// The replacement keeps what the user set on the old file: a file whose
// permission bits forbid writing is refused (also for the superuser, who
// would otherwise replace it silently), a symbolic link keeps pointing to
// the file it names, and the file keeps its permissions and, when the
// superuser writes, its owner.
class DurableFile {
public:
    // Creates an empty file unless one exists. False when it cannot.
    static bool CreateEmpty(const QString& path);

    // Replaces the file's content and makes it durable. False when the file
    // cannot be stored; the old file is then untouched.
    static bool Replace(const QString& path, const QByteArray& content);
};
