// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Failure.h"

#include <QDir>

Failure::Failure(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

Failure Failure::CannotOpenFile(const QString& path) {
    return Failure(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
}

Failure Failure::CannotCreateFile(const QString& path) {
    return Failure(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
}
