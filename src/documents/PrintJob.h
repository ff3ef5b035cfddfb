// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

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

// What the print module hands out (ModuleContract.h): the print job behind
// a plain interface, so that the program itself needs nothing of Qt Print
// Support. Nothing raised crosses the module's edge: each call prints `doc`
// as a job titled `title` and returns false with the message in `error` on a
// failure.
class PrintService {
public:
    static constexpr char kModuleInterface[] = "parlavo.print";
    static constexpr std::uint32_t kModuleVersion = 1;

    virtual bool Print(const QTextDocument& doc, const QString& title, QString& error) noexcept = 0;
    virtual bool PrintWithDialog(const QTextDocument& doc, const QString& title, QWidget* parent,
                                 QString& error) noexcept = 0;

protected:
    virtual ~PrintService() = default;
};
