// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Failure.h"

#include <QDir>

namespace {

// A path as a message shows it: a long one (a text handed over as a file
// name may be megabytes long) keeps its start and its end, with "…" between.
constexpr qsizetype kShownPathChars = 400;

QString Shown(const QString& path) {
    if (path.size() <= kShownPathChars)
        return QDir::toNativeSeparators(path);
    const QStringView whole(path);
    qsizetype head = kShownPathChars / 2;
    qsizetype tail = kShownPathChars - head - 1;
    // Never half a character.
    if (whole.at(head - 1).isHighSurrogate())
        --head;
    if (whole.at(whole.size() - tail).isLowSurrogate())
        --tail;
    return QDir::toNativeSeparators(whole.first(head).toString() + QChar(0x2026) +
                                    whole.last(tail).toString());
}

} // namespace

Failure::Failure(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

Failure Failure::CannotOpenFile(const QString& path) {
    return Failure(QStringLiteral("Cannot open file %1").arg(Shown(path)));
}

Failure Failure::CannotCreateFile(const QString& path) {
    return Failure(QStringLiteral("Cannot create file %1").arg(Shown(path)));
}
