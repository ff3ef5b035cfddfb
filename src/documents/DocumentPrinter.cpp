// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentPrinter.h"

#include "platform/base/Failure.h"
#include "platform/base/ProgramModule.h"

const QString DocumentPrinter::ModuleName = QStringLiteral("parlavo-print.so");

void DocumentPrinter::Print(const QTextDocument& doc, const QString& jobTitle) {
    using Entry = bool (*)(const QTextDocument&, const QString&, QString&);
    const auto print = reinterpret_cast<Entry>(
        ProgramModule::Resolve(ProgramModule::PathOf(ModuleName), "pvPrintDocument"));
    if (!print)
        throw Failure(QStringLiteral("Printing failed"));
    QString error;
    if (!print(doc, jobTitle, error))
        throw Failure(error);
}
