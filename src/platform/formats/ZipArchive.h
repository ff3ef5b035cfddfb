// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct zip;

// A ZIP archive in memory (EPUB, DOCX and ODT are ZIP packages), read
// through libzip. What it unpacks is bounded: all entries read from one
// archive together take at most UnpackLimit bytes, so a small file that
// unpacks to gigabytes (a ZIP bomb) is refused once it reaches the limit,
// whatever its directory claims.
class ZipArchive {
public:
    // At most 100 times the archive's size, at least 16 MiB and never more
    // than 200 MiB.
    static qint64 UnpackLimit(qint64 archiveBytes);

    // Raises FlowText::ReadError when `bytes` are not a readable archive.
    // `bytes` must outlive the archive.
    explicit ZipArchive(QByteArrayView bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool Contains(const QString& name) const;
    // The entry's whole content. Raises FlowText::ReadError when it is
    // missing, protected by a password, damaged, or would pass the limit.
    QByteArray Read(const QString& name);

private:
    zip* m_zip = nullptr;
    qint64 m_left = 0;
    qint64 m_limit = 0;
};
