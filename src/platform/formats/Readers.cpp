// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formats/Readers.h"

#include "platform/formats/EpubText.h"
#include "platform/formats/HtmlText.h"
#include "platform/formats/OfficeText.h"
#include "platform/formats/PdfText.h"
#include "platform/formats/XmlTree.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

using FlowText::Block;
using FlowText::ReadError;
using Kind = DocumentFormats::Kind;

namespace Readers {

namespace {

// Markdown through Qt's own reader (GitHub's dialect), then taken block by
// block like the other formats, so it looks alike in the editor.
std::vector<Block> ReadMarkdown(QByteArrayView bytes) {
    // The bytes carry no declared encoding, so they are read as UTF-8 and, when that fails, as
    // Windows-1252 before Qt parses the Markdown.
    const QString text = XmlTree::DecodeText(bytes);
    QTextDocument markdown;
    markdown.setMarkdown(text, QTextDocument::MarkdownDialectGitHub);
    FlowText::FlowBuilder out;
    for (QTextBlock block = markdown.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.headingLevel() > 0) {
            // The clamp keeps the level within 1..6, whatever level Qt reports for the heading.
            out.StartBlock(Block::Type::Heading, std::clamp(format.headingLevel(), 1, 6));
        } else if (QTextList* list = block.textList()) {
            // A marker that starts with a digit is kept as Qt wrote it (a numbered item); any
            // other marker, an empty one included, becomes a bullet, so every unordered list shows
            // the same sign.
            QString marker = list->itemText(block).trimmed();
            if (marker.isEmpty() || !marker.front().isDigit())
                marker = QStringLiteral("\u2022");
            // The nesting level is at least 1, even when the list format carries an indent of 0.
            out.StartBlock(Block::Type::ListItem, std::max(1, list->format().indent()), marker);
        } else if (format.nonBreakableLines() || format.hasProperty(QTextFormat::BlockCodeFence)) {
            out.StartBlock(Block::Type::Preformatted);
        } else {
            out.StartBlock(Block::Type::Paragraph);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat chars = fragment.charFormat();
            // Images have no text to carry, so their fragments are skipped.
            if (chars.isImageFormat())
                continue;
            // Weights from DemiBold (600) up count as bold, so Markdown's strong text (Bold, 700)
            // passes and normal text (400) does not.
            const bool bold = chars.fontWeight() >= QFont::DemiBold;
            const bool italic = chars.fontItalic();
            if (bold)
                out.PushBold();
            if (italic)
                out.PushItalic();
            const QStringList lines = fragment.text().split(QChar::LineSeparator);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    out.LineBreak();
                out.Text(lines.at(i));
            }
            if (bold)
                out.PopBold();
            if (italic)
                out.PopItalic();
        }
        out.EndBlock();
    }
    return out.Take();
}

} // namespace

std::vector<Block> Read(Kind kind, QByteArrayView bytes, const DocumentFormats::Options& options) {
    switch (kind) {
    case Kind::Pdf:
        return PdfText::Read(bytes);
    case Kind::Epub:
        return EpubText::Read(bytes);
    case Kind::Docx:
        return OfficeText::ReadDocx(bytes);
    case Kind::Odt:
        return OfficeText::ReadOdt(bytes);
    case Kind::Html:
        return HtmlText::Read(bytes, options.article);
    case Kind::Markdown:
        return ReadMarkdown(bytes);
    case Kind::None:
        break;
    }
    // Kind::None, and any value the switch does not name, ends here.
    throw ReadError(QStringLiteral("The document's kind is unknown"));
}

void ReadInto(Kind kind, QByteArrayView bytes, QTextDocument& doc,
              const DocumentFormats::Options& options) {
    // Emit runs only once every block has been read, so a throw from Read never touches `doc`.
    const std::vector<Block> blocks = Read(kind, bytes, options);
    FlowText::Emit(blocks, doc);
}

} // namespace Readers
