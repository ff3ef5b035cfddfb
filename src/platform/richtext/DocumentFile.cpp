// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/DocumentFile.h"

#include "platform/base/DurableFile.h"
#include "platform/base/Failure.h"
#include "platform/richtext/CodePages.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace DocumentFile {

namespace {

const QString kFailedToSave = QStringLiteral("Failed to Save Stream");

QString DecodePlainText(QByteArrayView bytes) {
    QByteArrayView body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) {
        text.clear();
        text.reserve(bytes.size());
        for (char c : bytes)
            text.append(QChar(CodePages::FromCp1252(static_cast<unsigned char>(c))));
    }
    // One paragraph per line, whatever the line ends; no NULs in the editor.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out.append(u'\n');
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c != QChar(0)) {
            out.append(c);
        }
    }
    return out;
}

} // namespace

void LoadBytes(QByteArrayView bytes, QTextDocument& doc) {
    if (RtfReader::Read(bytes, doc))
        return;
    const QString text = DecodePlainText(bytes);
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    QTextCharFormat format;
    format.setFontFamilies(QStringList{QString::fromLatin1(kPlainTextFamily)});
    format.setProperty(QTextFormat::FontPixelSize, kPlainTextPixelSize);
    QTextCursor cursor(&doc);
    cursor.setBlockCharFormat(format);
    cursor.insertText(text, format);
    doc.setUndoRedoEnabled(undo);
}

void Load(const QString& path, QTextDocument& doc) {
    LoadBytes(DurableFile::Read(path, kMaxLoadBytes), doc);
}

void Save(const QTextDocument& doc, const QString& path) {
    QByteArray rtf;
    QBuffer buffer(&rtf);
    buffer.open(QIODevice::WriteOnly);
    if (!RtfWriter::Write(doc, buffer))
        throw Failure(kFailedToSave);
    DurableFile::Replace(path, rtf);
}

QString PlainText(const QTextDocument& doc) {
    QString text = doc.toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    // The document's own marks for objects and frames are not text.
    text.remove(QChar::ObjectReplacementCharacter);
    text.remove(QChar(0xFDD0));
    text.remove(QChar(0xFDD1));
    return text;
}

} // namespace DocumentFile
