// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTextDocument;

// Prints the editor's document through the print module ("parlavo-print.so"
// beside the program), loaded when the program first prints: Qt Print
// Support and the printing system's libraries stay out of the start.
class DocumentPrinter {
public:
    // The module's file name, beside the program.
    static const QString ModuleName;

    // Raises the print job's own failures ("There is no default printer
    // currently selected", "Printing failed"), and "Printing failed" when
    // the module cannot be loaded.
    void Print(const QTextDocument& doc, const QString& jobTitle);
};
