// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz targets for the readers of other document kinds, one per reader
// (PV_FUZZ_KIND: Pdf, Docx, Odt, Epub, Html, Markdown), and one that takes
// the kind from the bytes as the editor does (Sniff).
//
// Any bytes must end in blocks or in a ReadError with a reason, without a
// crash, a hang or unbounded memory; the blocks must reach a document, whose
// text is theirs.

#include "platform/formats/DocumentFormats.h"
#include "platform/formats/FlowText.h"
#include "platform/formats/Readers.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

namespace {

QString EditorText(const QTextDocument& doc) {
    QString text = doc.toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    using Kind = DocumentFormats::Kind;
#ifdef PV_FUZZ_SNIFF
    const Kind kind = DocumentFormats::Sniff(bytes, QStringLiteral("fuzz.md"));
    if (kind == Kind::None)
        return 0;
#else
    const Kind kind = Kind::PV_FUZZ_KIND;
#endif
    std::vector<FlowText::Block> blocks;
    try {
        blocks = Readers::Read(kind, bytes, DocumentFormats::Options{size % 2 == 1});
    } catch (const FlowText::ReadError& error) {
        if (error.reason().isEmpty())
            std::abort();
        return 0;
    }
    QTextDocument doc;
    FlowText::Emit(blocks, doc);
    if (EditorText(doc) != FlowText::PlainText(blocks)) {
        std::fprintf(stderr, "the document's text differs from the blocks'\n");
        std::abort();
    }
    return 0;
}
