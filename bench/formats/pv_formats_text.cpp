// SPDX-License-Identifier: GPL-3.0-or-later
// pv-formats-text FILE [--editor]: prints the text the editor holds after
// opening FILE (PDF, EPUB, DOCX, ODT, HTML, Markdown), one line per
// paragraph, as UTF-8. With --editor the text goes through a QTextDocument
// as in the editor; without, it is the readers' own blocks (no document),
// so that the two can be timed apart. With --plain FILE is taken as the
// editor takes a plain text file (for the memory of the same text).
// For bench/formats/compare-words.py.
#include "platform/formats/DocumentFormats.h"
#include "platform/formats/Readers.h"
#include "platform/richtext/DocumentFile.h"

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
        QString text;
        if (args.contains(QStringLiteral("--editor"))) {
            QTextDocument doc;
            Readers::ReadInto(kind, bytes, doc);
            text = DocumentFile::PlainText(doc);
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
