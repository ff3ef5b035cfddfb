// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the document load rule and the RTF reader.
//
// Any bytes must load without a crash, a hang or unbounded memory. The text
// printed without a document (pvdoc text) must be the document's text. What
// the writer then makes of the document must read back to the same text and
// the same formats.

#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/text/DocumentText.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cstdio>
#include <cstdlib>

namespace {

// Text and formats, one line per paragraph; fonts are left out because runs
// without a font take the document's default font when written.
QString Describe(const QTextDocument& doc) {
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        out += QString("[%1 %2 %3 %4]")
                   .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(bf.leftMargin())
                   .arg(bf.rightMargin())
                   .arg(bf.textIndent());
        // Runs that differ only in their font may merge when read back:
        // a format is written only where it changes.
        QString last;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString tags =
                QString("{%1%2%3%4 %5 %6 %7 %8}")
                    .arg(f.fontWeight() >= QFont::DemiBold)
                    .arg(f.fontItalic())
                    .arg(f.fontUnderline())
                    .arg(f.fontStrikeOut())
                    .arg(f.fontPointSize())
                    .arg(f.foreground().style() == Qt::NoBrush ? QString("-")
                                                               : f.foreground().color().name())
                    .arg(f.background().style() == Qt::NoBrush ? QString("-")
                                                               : f.background().color().name())
                    .arg(int(f.verticalAlignment()));
            if (tags != last)
                out += tags;
            last = tags;
            out += it.fragment().text();
        }
        out += '\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    DocumentFile::LoadBytes(bytes, doc);
    const std::u16string text = DocumentText::TextOf(std::string_view(bytes.data(), size));
    if (QStringView(text.data(), qsizetype(text.size())) != DocumentFile::PlainText(doc)) {
        std::fprintf(stderr, "text without a document differs\n");
        std::abort();
    }
    if (!RtfReader::IsRtf(bytes))
        return 0;
    QTextDocument back;
    if (!RtfReader::Read(RtfWriter::ToRtf(doc), back))
        std::abort();
    const QString before = Describe(doc);
    const QString after = Describe(back);
    if (before != after) {
        std::fprintf(stderr, "round trip differs:\n%s\n----\n%s\n", qPrintable(before),
                     qPrintable(after));
        std::abort();
    }
    return 0;
}
