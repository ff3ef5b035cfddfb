// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/DocumentFile.h"

#include "platform/base/DurableFile.h"
#include "platform/base/Failure.h"
#include "platform/formats/DocumentFormats.h"
#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/text/DocumentText.h"

#include <QBuffer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <malloc.h>

namespace DocumentFile {

namespace {

const QString kFailedToSave = QStringLiteral("Failed to Save Stream");

QTextCharFormat PlainTextFormat() {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{QString::fromLatin1(kPlainTextFamily)});
    format.setProperty(QTextFormat::FontPixelSize, kPlainTextPixelSize);
    return format;
}

QString ToQString(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

QString DecodePlainText(QByteArrayView bytes) {
    const std::u16string text = DocumentText::DecodePlainText(
        std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

} // namespace

Form FormForSaveAs(const QString& path, bool textChosen, const Form& current) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool text = textChosen;
    if (suffix == QLatin1String("txt"))
        text = true;
    else if (suffix == QLatin1String("pvs") || suffix == QLatin1String("rtf"))
        text = false;
    if (!text)
        return Form{};
    return current.plainText ? current : Form{true, {}};
}

namespace {

// As LoadBytes; the worker thread decoding the rest of a plain text in pieces
// shares `owner` (the bytes) when there is one instead of copying them.
Form LoadOwnedBytes(QByteArrayView bytes, const QByteArray* owner, QTextDocument& doc,
                    bool inPieces) {
    if (RtfReader::IsRtf(bytes)) {
        const DocumentFeed::LayoutAfterwards later(doc);
        if (RtfReader::Read(bytes, doc))
            return Form{};
    }
    const std::string_view all(bytes.data(), static_cast<size_t>(bytes.size()));
    Form form{true, DocumentText::PlainFormOf(all)};
    const size_t cut = all.find('\n', static_cast<size_t>(DocumentFeed::kPieceChars));
    if (inPieces && cut != std::string_view::npos) {
        // The first lines at once, the rest decoded on a worker thread while
        // the window answers.
        const auto encoding = form.plain.encoding;
        DocumentFeed& feed = DocumentFeed::Start(doc, PlainTextFormat());
        feed.Append(
            ToQString(DocumentText::DecodePlainPart(all.substr(0, cut + 1), encoding, true)));
        const auto restStart = static_cast<qsizetype>(cut) + 1;
        feed.AppendMade([whole = owner ? *owner : bytes.toByteArray(), restStart, encoding] {
            return ToQString(DocumentText::DecodePlainPart(
                std::string_view(whole.data() + restStart,
                                 static_cast<size_t>(whole.size() - restStart)),
                encoding, false));
        });
        feed.End();
        return form;
    }
    const QString text = DecodePlainText(bytes);
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    const QTextCharFormat format = PlainTextFormat();
    QTextCursor cursor(&doc);
    cursor.setBlockCharFormat(format);
    cursor.insertText(text, format);
    doc.setUndoRedoEnabled(undo);
    return form;
}

} // namespace

Form LoadBytes(QByteArrayView bytes, QTextDocument& doc, bool inPieces) {
    return LoadOwnedBytes(bytes, nullptr, doc, inPieces);
}

Form Load(const QString& path, QTextDocument& doc, bool webPage, bool inPieces,
          const QByteArray& contentType) {
    const QByteArray bytes = DurableFile::Read(path, kMaxLoadBytes);
    const DocumentFormats::Kind kind =
        RtfReader::IsRtf(bytes) ? DocumentFormats::Kind::None
                                : DocumentFormats::KindOfAnswer(contentType, bytes, path);
    // The document replaced leaves its memory to the system again.
    const auto trim = qScopeGuard([] { malloc_trim(0); });
    if (kind == DocumentFormats::Kind::None)
        return LoadOwnedBytes(bytes, &bytes, doc, inPieces);
    try {
        const DocumentFeed::LayoutAfterwards later(doc);
        DocumentFormats::Read(kind, bytes, doc, DocumentFormats::Options{webPage});
    } catch (const DocumentFormats::Unreadable& unreadable) {
        QString reason = unreadable.message();
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        throw Failure(Failure::CannotOpenFile(path).message() + QStringLiteral(": ") + reason);
    }
    Form form;
    form.converted = true;
    return form;
}

Form Save(const QTextDocument& doc, const QString& path, const Form& form) {
    if (form.plainText) {
        const QString text = PlainText(doc);
        const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                        static_cast<size_t>(text.size()));
        Form written = form;
        std::string bytes;
        if (!DocumentText::EncodePlainText(units, written.plain, bytes)) {
            written.plain.encoding = DocumentText::PlainForm::Encoding::Utf8;
            DocumentText::EncodePlainText(units, written.plain, bytes);
        }
        DurableFile::Replace(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return written;
    }
    QByteArray rtf;
    QBuffer buffer(&rtf);
    buffer.open(QIODevice::WriteOnly);
    if (!RtfWriter::Write(doc, buffer))
        throw Failure(kFailedToSave);
    DurableFile::Replace(path, rtf);
    return Form{};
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
