// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The one way the program reads and writes its own files whole (the settings
// file, saved documents, sound files).
//
// Writing: the new content goes into a fresh file beside the old one, is
// flushed to the disk, and then takes the old file's name in one step, so
// that a crash, a full disk or a power cut at any moment leaves either the
// whole old file or the whole new one. Two writers of one file at once
// both succeed, and the file holds the whole content of the one that
// finished last.
//
// A file is written in place instead (emptied, filled, flushed), with no
// such protection against a crash half-way, when a new file cannot take
// its name without losing something: in a folder the user cannot write,
// for a file with other names (hard links), and for a file of another
// owner that the writer cannot give away (it stays its owner's).
//
// The rule, the same for every caller and for the superuser too:
//  - a file whose permission bits forbid writing is refused and stays as it
//    was;
//  - something that is not a regular file (a folder, a FIFO, a device) is
//    refused, never replaced;
//  - a symbolic link keeps pointing to the file it names, and the file keeps
//    its permissions and, when the superuser writes, its owner;
//  - files left beside the target by an interrupted write are removed; a
//    write in progress holds a lock on its file, so another writer's file
//    is never taken for one.
// Every refusal raises "Cannot create file %s" with the full path.
//
// Reading takes regular files only, up to a size limit, and never blocks on
// a FIFO; anything else raises "Cannot open file %s" with the full path.
class DurableFile {
public:
    // Creates an empty file unless one exists.
    static void CreateEmpty(const QString& path);

    // Replaces the file's content and makes it durable; on a failure the
    // old file is untouched.
    static void Replace(const QString& path, const QByteArray& content);

    // For content too large to hold in memory: NewSibling creates an empty
    // file beside the file `path` names (in the temporary folder when that
    // folder takes no new file), for the caller to fill; Adopt then makes it
    // that file by the rule above, or removes it and raises; Discard removes
    // it. This process holds the sibling locked until then; one left by a
    // process that ended is removed as a leftover by a later write.
    static QString NewSibling(const QString& path);
    static void Adopt(const QString& sibling, const QString& path);
    static void Discard(const QString& sibling);

    // The whole content of a regular file of at most `maxBytes` bytes.
    static QByteArray Read(const QString& path, qint64 maxBytes);

    // Reads an open descriptor (a pipe, a terminal, a file) to its end.
    enum class StreamResult { Done, TooLarge, Failed };
    static StreamResult ReadStream(int fd, qint64 maxBytes, QByteArray& bytes);
};
