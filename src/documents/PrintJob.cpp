// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PrintJob.h"

#include "platform/base/Failure.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <algorithm>
#include <memory>

const QString PrintJob::NoDefaultPrinter =
    QStringLiteral("There is no default printer currently selected");

namespace {

// The text is laid out in the editor's units, 96 to the inch, and scaled to
// the printer's resolution when painted.
constexpr qreal kLayoutDpi = 96.0;

} // namespace

void PrintJob::Print(const QTextDocument& doc, const QString& jobTitle) {
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw Failure(NoDefaultPrinter);
    QPrinter printer(target, QPrinter::HighResolution);
    printer.setDocName(jobTitle);
    if (!PrintOn(doc, printer))
        throw Failure(QStringLiteral("Printing failed"));
}

bool PrintJob::PrintOn(const QTextDocument& doc, QPrinter& printer) {
    printer.setFullPage(true);
    const QSizeF pagePoints = printer.pageLayout().fullRectPoints().size();
    const QSizeF page(pagePoints.width() * kLayoutDpi / 72.0,
                      pagePoints.height() * kLayoutDpi / 72.0);

    // A copy laid out for the page, measured on a device of the layout's
    // resolution so that sizes in pixels keep their size on paper.
    QImage measure(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
    measure.setDotsPerMeterX(dotsPerMeter);
    measure.setDotsPerMeterY(dotsPerMeter);
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->documentLayout()->setPaintDevice(&measure);
    copy->setDocumentMargin(0);
    copy->setPageSize(page);

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.scale(printer.logicalDpiX() / kLayoutDpi, printer.logicalDpiY() / kLayoutDpi);
    const int pages = std::max(1, copy->pageCount());
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        const QRectF area(0, i * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -area.top());
        painter.setClipRect(area);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = area;
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

// The module's one entry, found by name: prints `doc` as a job titled
// `title`; on a failure returns false with the message in `error`.
extern "C" Q_DECL_EXPORT bool pvPrintDocument(const QTextDocument& doc, const QString& title,
                                              QString& error) {
    try {
        PrintJob().Print(doc, title);
        return true;
    } catch (const Failure& failure) {
        error = failure.message();
        return false;
    }
}
