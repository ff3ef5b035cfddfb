// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentPrinter.h"

#include "platform/base/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

const QString DocumentPrinter::ModuleName = QStringLiteral("parlavo-print.so");

void DocumentPrinter::Print(const QTextDocument& doc, const QString& jobTitle) {
    using Entry = bool (*)(const QTextDocument&, const QString&, QString&);
    // Only the module beside the program, never one found on a search path.
    QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(ModuleName));
    const auto print = reinterpret_cast<Entry>(module.resolve("pvPrintDocument"));
    if (!print)
        throw Failure(QStringLiteral("Printing failed"));
    QString error;
    if (!print(doc, jobTitle, error))
        throw Failure(error);
}
