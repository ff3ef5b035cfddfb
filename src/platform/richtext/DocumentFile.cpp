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
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Files at least this large are read on a worker thread when loaded in
// pieces; this much of them is read first, enough to tell their kind.
constexpr qint64 kReadAside = qint64{1024} * 1024;
constexpr qsizetype kHead = qsizetype{64} * 1024;

// Reads from `fd` up to its end after the `bytes` already read; false when
// it cannot be read or passes `maxBytes`.
bool ReadOn(int fd, qint64 size, qint64 maxBytes, QByteArray& bytes) {
    qsizetype have = bytes.size();
    bytes.resize(std::max<qsizetype>(have, static_cast<qsizetype>(size)) + 1);
    for (;;) {
        if (have == bytes.size()) {
            if (bytes.size() > maxBytes)
                return false;
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, static_cast<size_t>(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        have += n;
    }
    bytes.truncate(have);
    return have <= maxBytes;
}

// A big plain text file loaded in pieces: opened here, the rest read,
// checked and decoded on a worker thread (Load). Nothing when the file is
// small, cannot be opened here or is of another kind: the caller then
// loads it all at once, as ever.
std::optional<Form> LoadAside(const QString& path, QTextDocument& doc,
                              const QByteArray& contentType, const FoundForm& found) {
    const QString full = QFileInfo(path).absoluteFilePath();
    const QByteArray name = QFile::encodeName(full);
    struct stat named {};
    if (path.size() > PATH_MAX || ::stat(name.constData(), &named) != 0 ||
        !S_ISREG(named.st_mode) || named.st_size < kReadAside || named.st_size > kMaxLoadBytes)
        return std::nullopt;
    auto fd = std::make_shared<int>(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const auto close = qScopeGuard([fd] {
        if (*fd >= 0)
            ::close(std::exchange(*fd, -1));
    });
    struct stat st {};
    if (*fd < 0 || ::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kReadAside)
        return std::nullopt;
    QByteArray head(kHead, Qt::Uninitialized);
    qsizetype have = 0;
    while (have < head.size()) {
        const ssize_t n = ::read(*fd, head.data() + have, static_cast<size_t>(head.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        have += n;
    }
    if (RtfReader::IsRtf(head)) {
        // Read and parsed on a worker thread, and put in a part at a time
        // as the parse goes on.
        auto failure = std::make_shared<QString>();
        const std::shared_ptr<RtfReader::Parsed> parsed = RtfReader::Parsed::Make();
        DocumentFeed& feed = DocumentFeed::Start(doc, QTextCharFormat());
        feed.AppendMadeInSteps(
            [fd = std::exchange(*fd, -1), size = st.st_size, head, parsed, failure,
             full]() mutable {
                QByteArray bytes = std::move(head);
                const bool whole = ReadOn(fd, size, kMaxLoadBytes, bytes);
                ::close(fd);
                if (!whole) {
                    *failure = Failure::CannotOpenFile(full).message();
                    bytes.clear();
                }
                return parsed->Parse(bytes);
            },
            [parsed, failure, found](QTextCursor& end) {
                const bool more = parsed->PutNext(end, DocumentFeed::kPieceChars);
                if (!more && !failure->isEmpty() && found)
                    found(Form{}, *failure);
                return more;
            });
        feed.End();
        return Form{};
    }
    if (head.startsWith("PK") ||
        DocumentFormats::KindOfAnswer(contentType, head, path) != DocumentFormats::Kind::None)
        return std::nullopt;
    // Read and checked (valid UTF-8 or not, which decides how all of it is
    // decoded) on a worker thread while the window answers; its first lines
    // are decoded and shown, and then the rest is decoded there too.
    struct Read {
        QByteArray bytes;
        Form form;
        QString failure;
        std::string_view::size_type rest = 0; // where the first lines end
    };
    auto read = std::make_shared<Read>();
    const std::string_view headBytes(head.data(), static_cast<size_t>(head.size()));
    Form guess{true, DocumentText::PlainFormOf(headBytes.substr(0, headBytes.rfind('\n') + 1))};
    DocumentFeed& feed = DocumentFeed::Start(doc, PlainTextFormat());
    feed.AppendMade(
        [fd = std::exchange(*fd, -1), size = st.st_size, head, read, full]() mutable {
            read->bytes = std::move(head);
            const bool whole = ReadOn(fd, size, kMaxLoadBytes, read->bytes);
            ::close(fd);
            if (!whole) {
                read->failure = Failure::CannotOpenFile(full).message();
                read->bytes = QByteArray();
                return QString();
            }
            const std::string_view all(read->bytes.data(), static_cast<size_t>(read->bytes.size()));
            read->form = Form{true, DocumentText::PlainFormOf(all)};
            const size_t cut = all.find('\n', static_cast<size_t>(DocumentFeed::kPieceChars));
            read->rest = cut == std::string_view::npos ? all.size() : cut + 1;
            return ToQString(DocumentText::DecodePlainPart(all.substr(0, read->rest),
                                                           read->form.plain.encoding, true));
        },
        [&feed, read, found] {
            if (found)
                found(read->form, read->failure);
            if (read->rest < static_cast<size_t>(read->bytes.size()))
                feed.AppendMade([read] {
                    const QByteArray bytes = std::exchange(read->bytes, {});
                    return ToQString(DocumentText::DecodePlainPart(
                        std::string_view(bytes.data(), static_cast<size_t>(bytes.size()))
                            .substr(read->rest),
                        read->form.plain.encoding, false));
                });
        });
    feed.End();
    return guess;
}

} // namespace

Form LoadBytes(QByteArrayView bytes, QTextDocument& doc, bool inPieces) {
    return LoadOwnedBytes(bytes, nullptr, doc, inPieces);
}

Form Load(const QString& path, QTextDocument& doc, bool webPage, bool inPieces,
          const QByteArray& contentType, const FoundForm& found) {
    if (inPieces) {
        if (const std::optional<Form> form = LoadAside(path, doc, contentType, found)) {
            malloc_trim(0); // the document replaced leaves its memory to the system
            return *form;
        }
    }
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
