// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formats/ZipArchive.h"

#include "platform/formats/FlowText.h"

#include <zip.h>

#include <algorithm>

using FlowText::ReadError;

namespace {

constexpr qint64 kMiB = qint64{1024} * 1024;

QString Damaged() {
    return QStringLiteral("The file is damaged: its ZIP archive cannot be read");
}

} // namespace

qint64 ZipArchive::UnpackLimit(qint64 archiveBytes) {
    // For example, a 1 MiB archive may unpack to 100 MiB, a 100 KiB one is raised to 16 MiB and a
    // 5 MiB one is held to 200 MiB.
    return std::clamp(archiveBytes * 100, 16 * kMiB, 200 * kMiB);
}

// `m_left` is the budget shared by every Read on this archive; `m_limit` keeps its starting value
// for the failure message.
ZipArchive::ZipArchive(QByteArrayView bytes) : m_left(UnpackLimit(bytes.size())), m_limit(m_left) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.data(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!m_zip) {
        // Once zip_open_from_source succeeds the archive owns the source, so the source is freed
        // here only when opening failed.
        if (source)
            zip_source_free(source);
        throw ReadError(Damaged());
    }
}

ZipArchive::~ZipArchive() {
    // zip_discard closes the archive without writing anything back.
    zip_discard(m_zip);
}

bool ZipArchive::Contains(const QString& name) const {
    return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipArchive::Read(const QString& name) {
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
    if (index < 0)
        throw ReadError(QStringLiteral("The file is damaged: it lacks its part %1").arg(name));
    zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(m_zip));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            throw ReadError(QStringLiteral("The document is protected by a password"));
        throw ReadError(Damaged());
    }
    QByteArray content;
    // Read in blocks and counted as they come: the sizes in the archive's
    // directory are not trusted.
    constexpr qint64 kBlock = qint64{64} * 1024;
    for (;;) {
        const qsizetype at = content.size();
        // Asking for one byte more than remains catches an overrun: with `m_left` at 10 and an
        // 11-byte entry, `got` is 11, `m_left` becomes -1 and Read raises; a 10-byte entry leaves
        // 0, and the next request of 1 byte gets 0 and ends the read.
        const qint64 want = std::min(kBlock, m_left + 1);
        content.resize(at + static_cast<qsizetype>(want));
        const zip_int64_t got =
            zip_fread(file, content.data() + at, static_cast<zip_uint64_t>(want));
        if (got < 0) {
            zip_fclose(file);
            throw ReadError(Damaged());
        }
        content.resize(at + static_cast<qsizetype>(got));
        m_left -= got;
        if (m_left < 0) {
            zip_fclose(file);
            throw ReadError(
                QStringLiteral("The document unpacks to more than %1 MiB").arg(m_limit / kMiB));
        }
        // zip_fread returns 0 only at the end of the entry.
        if (got == 0)
            break;
    }
    zip_fclose(file);
    return content;
}
