// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTextDocument;
class QWidget;

// Prints the editor's document through the print module ("parlavo-print.so"
// beside the program), loaded when the program first prints: Qt Print
// Support and the printing system's libraries stay out of the start.
class DocumentPrinter {
public:
    // The module's file name, beside the program.
    static const QString ModuleName;

    // Prints at once on the default printer. Raises the print job's own
    // failures ("There is no default printer currently selected", "Printing
    // failed"), and "Printing is unavailable: " and why when the module
    // cannot be loaded.
    void Print(const QTextDocument& doc, const QString& jobTitle);

    // Shows the system's print dialog over `parent` and prints as chosen
    // there; a cancelled dialog prints nothing. Raises as Print does.
    void PrintWithDialog(const QTextDocument& doc, const QString& jobTitle, QWidget* parent);
};
