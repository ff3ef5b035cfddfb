// SPDX-License-Identifier: GPL-3.0-or-later
// pv-formats-text FILE [--editor]: prints the text the editor holds after
// opening FILE (PDF, EPUB, DOCX, ODT, HTML, Markdown), one line per
// paragraph, as UTF-8. With --editor the text goes through a QTextDocument
// as in the editor; without, it is the readers' own blocks (no document),
// so that the two can be timed apart; --editor --html prints the document as
// HTML instead, with its formats. With --plain FILE is taken as the
// editor takes a plain text file (for the memory of the same text). With
// --times a PDF goes into a QTextDocument as the editor's load does, its
// first page and then the rest, and the seconds to the first page and to
// the whole document (from the file's bytes in memory) are printed instead.
// For bench/formats/compare-words.py.
#include "platform/formats/DocumentFormats.h"
#include "platform/formats/PdfText.h"
#include "platform/formats/Readers.h"
#include "platform/richtext/DocumentFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fputs("usage: pv-formats-text FILE [--editor | --plain]\n", stderr);
        return 1;
    }
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(args.at(1)));
        return 2;
    }
    const QByteArray bytes = file.readAll();
    if (args.contains(QStringLiteral("--plain"))) {
        QTextDocument doc;
        DocumentFile::LoadBytes(bytes, doc);
        std::printf("%lld characters\n", static_cast<long long>(doc.characterCount()));
        return 0;
    }
    const DocumentFormats::Kind kind = DocumentFormats::Sniff(bytes, args.at(1));
    if (kind == DocumentFormats::Kind::None) {
        std::fprintf(stderr, "%s: not a document of another kind\n", qPrintable(args.at(1)));
        return 2;
    }
    try {
        if (args.contains(QStringLiteral("--times")) && kind == DocumentFormats::Kind::Pdf) {
            QElapsedTimer clock;
            clock.start();
            QTextDocument doc;
            PdfText::Pages pages(bytes);
            FlowText::Emit(pages.Read(0, 1).blocks, doc);
            const double first = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            FlowText::Append(pages.Read(1, pages.Count()), doc);
            const double whole = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            std::printf("%.3f %.3f\n", first, whole);
            return 0;
        }
        QString text;
        if (args.contains(QStringLiteral("--editor"))) {
            QTextDocument doc;
            Readers::ReadInto(kind, bytes, doc);
            text = args.contains(QStringLiteral("--html")) ? doc.toHtml()
                                                           : DocumentFile::PlainText(doc);
        } else {
            text = FlowText::PlainText(Readers::Read(kind, bytes));
        }
        const QByteArray out = text.toUtf8() + '\n';
        std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    } catch (const FlowText::ReadError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.reason()));
        return 3;
    }
    return 0;
}
