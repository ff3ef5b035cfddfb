// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentPrinter.h"

#include "documents/PrintJob.h"
#include "platform/base/Failure.h"
#include "platform/base/ProgramModule.h"

const QString DocumentPrinter::ModuleName = QStringLiteral("parlavo-print.so");

namespace {

// The print module's service; raises why the module cannot be loaded.
PrintService& Service() {
    // On failure `unavailable` gets the reason, led by "Printing is unavailable", and it becomes
    // the Failure raised below.
    QString unavailable;
    PrintService* service =
        ProgramModule::Load<PrintService>(ProgramModule::PathOf(DocumentPrinter::ModuleName),
                                          QStringLiteral("Printing is unavailable"), &unavailable);
    if (!service)
        throw Failure(unavailable);
    return *service;
}

} // namespace

void DocumentPrinter::Print(const QTextDocument& doc, const QString& jobTitle) {
    // The module's service reports failure by a bool and a message rather than by throwing; the
    // message is raised here as a Failure for the menu command.
    QString error;
    if (!Service().Print(doc, jobTitle, error))
        throw Failure(error);
}

void DocumentPrinter::PrintWithDialog(const QTextDocument& doc, const QString& jobTitle,
                                      QWidget* parent) {
    QString error;
    // A cancelled dialog returns true from the service, so nothing is raised.
    if (!Service().PrintWithDialog(doc, jobTitle, parent, error))
        throw Failure(error);
}
