// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formats/DocumentFormats.h"

#include "platform/base/ProgramModule.h"
#include "platform/richtext/DocumentFeed.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace DocumentFormats {

namespace {

bool StartsWithNoCase(QByteArrayView bytes, qsizetype at, QByteArrayView what) {
    if (at + what.size() > bytes.size())
        return false;
    for (qsizetype i = 0; i < what.size(); ++i) {
        char c = bytes[at + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != what[i])
            return false;
    }
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

quint32 Le(QByteArrayView bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

Kind SniffZip(QByteArrayView bytes) {
    // The first entry of an EPUB or ODF package is "mimetype", stored
    // uncompressed, naming the package's kind.
    constexpr qsizetype kHeader = 30;
    if (bytes.size() >= kHeader && Le(bytes, 8, 2) == 0) {
        const qsizetype nameSize = Le(bytes, 26, 2);
        const qsizetype extraSize = Le(bytes, 28, 2);
        const qsizetype dataSize = Le(bytes, 18, 4);
        const qsizetype data = kHeader + nameSize + extraSize;
        if (bytes.sliced(kHeader).startsWith("mimetype") && nameSize == 8 &&
            data + dataSize <= bytes.size() && dataSize < 256) {
            const QByteArrayView type = bytes.sliced(data, dataSize).trimmed();
            if (type == "application/epub+zip")
                return Kind::Epub;
            if (type == "application/vnd.oasis.opendocument.text")
                return Kind::Odt;
            return Kind::None;
        }
    }
    // A word-processing package of Office Open XML names its parts in the
    // archive's directory.
    if (bytes.indexOf("[Content_Types].xml") >= 0 && bytes.indexOf("word/document.xml") >= 0)
        return Kind::Docx;
    return Kind::None;
}

bool LooksLikeHtml(QByteArrayView bytes, bool htmlName) {
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype end = std::min<qsizetype>(bytes.size(), qsizetype{64} * 1024);
    while (at < end) {
        while (at < end && IsSpace(bytes[at]))
            ++at;
        if (StartsWithNoCase(bytes, at, "<!--")) {
            const qsizetype close = bytes.sliced(0, end).indexOf("-->", at + 4);
            if (close < 0)
                return false;
            at = close + 3;
        } else if (StartsWithNoCase(bytes, at, "<?xml")) {
            const qsizetype close = bytes.sliced(0, end).indexOf("?>", at + 5);
            if (close < 0)
                return false;
            at = close + 2;
        } else {
            break;
        }
    }
    if (StartsWithNoCase(bytes, at, "<!doctype html"))
        return true;
    for (const char* tag : {"<html", "<head", "<body"}) {
        const qsizetype after = at + static_cast<qsizetype>(std::strlen(tag));
        if (StartsWithNoCase(bytes, at, tag) &&
            (after >= bytes.size() || IsSpace(bytes[after]) || bytes[after] == '>'))
            return true;
    }
    return htmlName && at < bytes.size() && bytes[at] == '<';
}

// Markdown in a file whose name does not say so: its first line is a
// heading ("# Title") and a list, an emphasis, a link or a fenced block of
// Markdown's own follows. Plain text rarely starts so.
bool LooksLikeMarkdown(QByteArrayView bytes) {
    const QByteArrayView head =
        bytes.first(std::min<qsizetype>(bytes.size(), qsizetype{64} * 1024));
    if (head.contains('\0'))
        return false;
    qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < head.size() && IsSpace(head[at]))
        ++at;
    qsizetype hashes = 0;
    while (at + hashes < head.size() && head[at + hashes] == '#')
        ++hashes;
    if (hashes < 1 || hashes > 6 || at + hashes + 1 >= head.size() || head[at + hashes] != ' ' ||
        IsSpace(head[at + hashes + 1]))
        return false;
    for (const char* mark : {"\n- ", "\n* ", "\n1. ", "\n```", "**", "](", "\n## "}) {
        if (head.indexOf(mark) >= 0)
            return true;
    }
    return false;
}

} // namespace

Kind Sniff(QByteArrayView bytes, const QString& fileName) {
    if (bytes.startsWith("%PDF-"))
        return Kind::Pdf;
    if (bytes.startsWith("PK\x03\x04"))
        return SniffZip(bytes);
    if (bytes.startsWith("{\\rtf"))
        return Kind::None;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const bool htmlName = suffix == u"html" || suffix == u"htm" || suffix == u"xhtml";
    if (LooksLikeHtml(bytes, htmlName))
        return Kind::Html;
    if (suffix == u"md" || suffix == u"markdown")
        return Kind::Markdown;
    // A name that says plain text or RTF keeps the editor's load rule.
    const bool textName =
        suffix == u"txt" || suffix == u"text" || suffix == u"pvs" || suffix == u"rtf";
    if (!textName && LooksLikeMarkdown(bytes))
        return Kind::Markdown;
    return Kind::None;
}

Kind KindOfAnswer(QByteArrayView contentType, QByteArrayView bytes, const QString& fileName) {
    QByteArrayView type = contentType;
    if (const qsizetype semicolon = type.indexOf(';'); semicolon >= 0)
        type = type.first(semicolon);
    const QByteArray mime = type.trimmed().toByteArray().toLower();
    if (mime == "text/html" || mime == "application/xhtml+xml")
        return Kind::Html;
    return Sniff(bytes, fileName);
}

QString KindName(Kind kind) {
    switch (kind) {
    case Kind::Pdf:
        return QStringLiteral("PDF");
    case Kind::Epub:
        return QStringLiteral("EPUB");
    case Kind::Docx:
        return QStringLiteral("DOCX");
    case Kind::Odt:
        return QStringLiteral("ODT");
    case Kind::Html:
        return QStringLiteral("HTML");
    case Kind::Markdown:
        return QStringLiteral("Markdown");
    case Kind::None:
        break;
    }
    return QStringLiteral("text");
}

namespace {

ModuleReaders& LoadedReaders() {
    static ModuleReaders* readers = nullptr;
    if (!readers) {
        QString message;
        readers = ProgramModule::Load<ModuleReaders>(
            ProgramModule::PathOf(QLatin1StringView(kModuleName)),
            QStringLiteral("Documents of this kind cannot be read"), &message);
        if (!readers)
            throw Unreadable(message);
    }
    return *readers;
}

// Watches, on `doc`'s thread, that `doc` still ends with the last character
// of what was read into it: its content was not replaced, cleared or cut
// short since. It dies with `doc`.
class EndWatch : public QObject {
public:
    explicit EndWatch(QTextDocument& doc) : QObject(&doc), m_doc(doc), m_last(&doc) {
        m_last.movePosition(QTextCursor::End);
        m_last.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    }
    bool Holds() const {
        return m_last.hasSelection() && m_last.selectionEnd() == m_doc.characterCount() - 1;
    }

private:
    QTextDocument& m_doc;
    QTextCursor m_last;
};

// The first page is in `doc`: the rest is read on a thread of the pool and
// added by `doc`'s feed (DocumentFeed) while `doc` still ends with the first
// page, so that reading, saving and searching get the whole document.
void ReadTheRest(const std::shared_ptr<ModulePartReading>& reading, QTextDocument& doc) {
    struct Result {
        bool read = false;
        QString reason;
    };
    auto result = std::make_shared<Result>();
    QPointer<EndWatch> watch = new EndWatch(doc);
    DocumentFeed& feed = DocumentFeed::Continue(doc);
    feed.AppendMadeContent(
        [reading, result] { result->read = reading->ReadNext(INT_MAX, &result->reason); },
        [reading, result, watch](QTextDocument& target) {
            if (!watch)
                return;
            if (watch->Holds()) {
                // Adding the rest is not an edit of the user's.
                const bool modified = target.isModified();
                if (!result->read || !reading->AddRead(&target, &result->reason))
                    qWarning("The rest of the document could not be read: %s",
                             qUtf8Printable(result->reason));
                target.setModified(modified);
            }
            delete watch.data();
        });
    feed.End();
}

} // namespace

void Read(Kind kind, QByteArrayView bytes, QTextDocument& doc, const Options& options) {
    ModuleReaders& readers = LoadedReaders();
    QString reason;
    std::shared_ptr<ModulePartReading> reading(
        readers.ReadInParts(static_cast<int>(kind), bytes.data(), bytes.size(), &reason));
    if (reading) {
        // Without an event loop to add the rest by, or with a first page
        // that holds no text (nothing to tell a replaced document by), the
        // whole document is read at once.
        const bool inParts = QCoreApplication::instance() != nullptr;
        if (!reading->ReadNext(inParts ? 1 : INT_MAX, &reason) || !reading->AddRead(&doc, &reason))
            throw Unreadable(reason);
        if (!reading->AtEnd() && doc.isEmpty()) {
            if (!reading->ReadNext(INT_MAX, &reason) || !reading->AddRead(&doc, &reason))
                throw Unreadable(reason);
        }
        if (!reading->AtEnd())
            ReadTheRest(reading, doc);
        return;
    }
    if (!reason.isEmpty())
        throw Unreadable(reason);
    if (!readers.Read(static_cast<int>(kind), bytes.data(), bytes.size(), options.article, &doc,
                      &reason))
        throw Unreadable(reason);
}

} // namespace DocumentFormats
