// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPrinter;
class QTextDocument;

// Prints the editor's document on the desktop's default printer, at once and
// without a print dialog, as one job: the whole page is the printable area
// and the text is laid out one page after another as the editor shows it.
// It lives in the print module, which the program loads when it first
// prints (DocumentPrinter), so that Qt Print Support is not loaded at start.
class PrintJob {
public:
    static const QString NoDefaultPrinter;

    // Raises "There is no default printer currently selected" when the
    // desktop has none, and "Printing failed" when the job cannot be made.
    void Print(const QTextDocument& doc, const QString& jobTitle);

    // Lays `doc` out on `printer`'s pages and paints them; false when the
    // printer cannot be started.
    static bool PrintOn(const QTextDocument& doc, QPrinter& printer);
};
