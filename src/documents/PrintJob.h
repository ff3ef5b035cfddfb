// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPrinter;
class QTextDocument;
class QWidget;

// Prints the editor's document as one job, the text laid out one page after
// another as the editor shows it, inside a margin on every side of the
// paper: on the desktop's default printer at once, or as chosen in the
// system's print dialog (a printer, the pages, a PDF file). It lives in the
// print module, which the program loads when it first prints
// (DocumentPrinter), so that Qt Print Support is not loaded at start.
class PrintJob {
public:
    static const QString NoDefaultPrinter;
    // The blank border kept on every side of the paper, in millimetres.
    static constexpr qreal MarginMm = 20.0;

    // Raises "There is no default printer currently selected" when the
    // desktop has none, and "Printing failed" when the job cannot be made.
    void Print(const QTextDocument& doc, const QString& jobTitle);

    // Shows the print dialog over `parent`; prints as chosen there unless it
    // is cancelled. Raises "Printing failed" when the job cannot be made.
    void PrintWithDialog(const QTextDocument& doc, const QString& jobTitle, QWidget* parent);

    // Lays `doc` out on `printer`'s pages (the pages the printer's range
    // names, else all) and paints them; false when the printer cannot be
    // started.
    static bool PrintOn(const QTextDocument& doc, QPrinter& printer);
};
