// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PrintJob.h"

#include "platform/base/Failure.h"
#include "platform/base/ModuleContract.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <algorithm>
#include <memory>

const QString PrintJob::NoDefaultPrinter =
    QStringLiteral("There is no default printer currently selected");

namespace {

const QString kPrintingFailed = QStringLiteral("Printing failed");

// The text is laid out in the editor's units, 96 to the inch, and scaled to
// the printer's resolution when painted.
constexpr qreal kLayoutDpi = 96.0;

// A copy of `doc` laid out for the text area of `printer`'s paper: the
// paper less the margin on every side, in layout units. `area` gets that
// area's place on the paper.
std::unique_ptr<QTextDocument> LaidOut(const QTextDocument& doc, QPrinter& printer, QImage& measure,
                                       QRectF& area) {
    printer.setFullPage(true);
    const QSizeF paperPoints = printer.pageLayout().fullRectPoints().size();
    const qreal toLayout = kLayoutDpi / 72.0;
    const qreal margin = PrintJob::MarginMm / 25.4 * kLayoutDpi;
    const QSizeF paper(paperPoints.width() * toLayout, paperPoints.height() * toLayout);
    area = QRectF(margin, margin, std::max<qreal>(paper.width() - 2 * margin, 1.0),
                  std::max<qreal>(paper.height() - 2 * margin, 1.0));

    // Measured on a device of the layout's resolution so that sizes in
    // pixels keep their size on paper.
    measure = QImage(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
    measure.setDotsPerMeterX(dotsPerMeter);
    measure.setDotsPerMeterY(dotsPerMeter);
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->documentLayout()->setPaintDevice(&measure);
    copy->setDocumentMargin(0);
    copy->setPageSize(area.size());
    return copy;
}

} // namespace

void PrintJob::Print(const QTextDocument& doc, const QString& jobTitle) {
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw Failure(NoDefaultPrinter);
    QPrinter printer(target, QPrinter::HighResolution);
    printer.setDocName(jobTitle);
    if (!PrintOn(doc, printer))
        throw Failure(kPrintingFailed);
}

void PrintJob::PrintWithDialog(const QTextDocument& doc, const QString& jobTitle, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobTitle);
    QImage measure;
    QRectF area;
    const int pages = std::max(1, LaidOut(doc, printer, measure, area)->pageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, pages);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!PrintOn(doc, printer))
        throw Failure(kPrintingFailed);
}

bool PrintJob::PrintOn(const QTextDocument& doc, QPrinter& printer) {
    QImage measure;
    QRectF area;
    const std::unique_ptr<QTextDocument> copy = LaidOut(doc, printer, measure, area);
    const int pages = std::max(1, copy->pageCount());
    int first = 1;
    int last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, pages);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : pages, first, pages);
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.scale(printer.logicalDpiX() / kLayoutDpi, printer.logicalDpiY() / kLayoutDpi);
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage())
            return false;
        // This page's slice of the laid-out text, drawn into the text area.
        const QRectF slice(0, (page - 1) * area.height(), area.width(), area.height());
        painter.save();
        painter.translate(area.left(), area.top() - slice.top());
        painter.setClipRect(slice);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = slice;
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

namespace {

// Runs `print`, turning what it raises into its message.
template <class Job> bool Guarded(Job&& print, QString& error) noexcept {
    try {
        print();
        return true;
    } catch (const Failure& failure) {
        error = failure.message();
    } catch (const std::exception& e) {
        error = QStringLiteral("Printing failed: ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        error = kPrintingFailed;
    }
    return false;
}

class Service final : public PrintService {
public:
    bool Print(const QTextDocument& doc, const QString& title, QString& error) noexcept override {
        return Guarded([&] { PrintJob().Print(doc, title); }, error);
    }
    bool PrintWithDialog(const QTextDocument& doc, const QString& title, QWidget* parent,
                         QString& error) noexcept override {
        return Guarded([&] { PrintJob().PrintWithDialog(doc, title, parent); }, error);
    }
};

void* MakeService() noexcept {
    static Service service;
    return static_cast<PrintService*>(&service);
}

} // namespace

// The module's one entry (ModuleContract.h).
PV_MODULE(PrintService, MakeService)
