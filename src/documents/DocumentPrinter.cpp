// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentPrinter.h"

#include "platform/base/Failure.h"
#include "platform/base/ProgramModule.h"

const QString DocumentPrinter::ModuleName = QStringLiteral("parlavo-print.so");

namespace {

const QString kPrintingFailed = QStringLiteral("Printing failed");

QFunctionPointer EntryPoint(const char* name) {
    const QFunctionPointer entry =
        ProgramModule::Resolve(ProgramModule::PathOf(DocumentPrinter::ModuleName), name);
    if (!entry)
        throw Failure(kPrintingFailed);
    return entry;
}

} // namespace

void DocumentPrinter::Print(const QTextDocument& doc, const QString& jobTitle) {
    using Entry = bool (*)(const QTextDocument&, const QString&, QString&);
    QString error;
    if (!reinterpret_cast<Entry>(EntryPoint("pvPrintDocument"))(doc, jobTitle, error))
        throw Failure(error);
}

void DocumentPrinter::PrintWithDialog(const QTextDocument& doc, const QString& jobTitle,
                                      QWidget* parent) {
    using Entry = bool (*)(const QTextDocument&, const QString&, QWidget*, QString&);
    QString error;
    if (!reinterpret_cast<Entry>(EntryPoint("pvPrintDocumentWithDialog"))(doc, jobTitle, parent,
                                                                          error))
        throw Failure(error);
}
