// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/base/Failure.h"

#include <QByteArrayView>
#include <QString>

class QTextDocument;

// Documents of other kinds than RTF and plain text (PDF, EPUB, DOCX, ODT,
// HTML and Markdown), told apart by their content, and read into the editor
// as text with paragraphs, headings, lists, bold and italic.
//
// The readers and their libraries (Poppler, libzip, libxml2) live in the
// formats module ("parlavo-formats.so" beside the program), loaded on the
// first document that needs it, so that a start and an RTF or text file
// load none of them.
namespace DocumentFormats {

enum class Kind { None, Pdf, Epub, Docx, Odt, Html, Markdown };

// The kind of a document by its content: "%PDF-" at the start; a ZIP whose
// first entry is "mimetype" naming EPUB or an ODF text, or one holding
// "[Content_Types].xml" and "word/document.xml"; HTML or XHTML markup at
// the start. Markdown by the name (".md", ".markdown"), or, under a name
// that does not say plain text or RTF (".txt", ".text", ".pvs", ".rtf"),
// by a first line that is a heading ("# Title") followed by more of
// Markdown's marks. None for everything else, RTF and plain text among it,
// which keep the load rule of the editor.
Kind Sniff(QByteArrayView bytes, const QString& fileName = {});

// The kind of a fetched answer by its Content-Type header: HTML for
// "text/html" and "application/xhtml+xml"; else, and without a header, by
// its content (Sniff), as many servers call any file "text/plain".
Kind KindOfAnswer(QByteArrayView contentType, QByteArrayView bytes, const QString& fileName = {});

// A short name of the kind for messages ("PDF", "EPUB", ...).
QString KindName(Kind kind);

// How a document is read.
struct Options {
    // A fetched web page: only its main article (no navigation, header,
    // footer, forms, asides), not the whole page.
    bool article = false;
};

// A document that could not be read: the reason, without a path ("The PDF
// document is protected by a password").
class Unreadable : public Failure {
public:
    explicit Unreadable(const QString& reason) : Failure(reason) {}
};

// Replaces the whole content of `doc` with the document `bytes` of `kind`,
// read by the formats module. Raises Unreadable when the document is broken,
// protected or too large once unpacked, or when the module cannot be
// loaded; `doc` is then left as it was.
//
// A PDF is read a page at a time: its first page is in `doc` on return, and
// the rest is read on a thread of the pool and added to the end of `doc`
// by its feed (DocumentFeed) when it has been read, unless `doc`'s content
// has been replaced or cleared meanwhile; DocumentFeed::PlainText and
// DocumentFeed::Finish wait for it. Without an application object (no event
// loop) the whole document is read before returning.
void Read(Kind kind, QByteArrayView bytes, QTextDocument& doc, const Options& options = {});

// A document the formats module reads in parts (a PDF, a page at a time).
// The parts are read one after another, on any one thread at a time, and
// added to the document on the document's thread.
class ModulePartReading {
public:
    virtual ~ModulePartReading() = default;
    // Reads the next part: up to `pages` more pages. False with the reason
    // when it cannot be read.
    virtual bool ReadNext(int pages, QString* reason) noexcept = 0;
    // True when every part has been read.
    virtual bool AtEnd() const noexcept = 0;
    // Puts the part last read into `doc`: the first part replaces its
    // content, the others go on at its end.
    virtual bool AddRead(QTextDocument* doc, QString* reason) noexcept = 0;
};

// What the formats module serves (ModuleContract.h). Nothing raised crosses
// its edge: Read returns false and sets `reason` instead.
class ModuleReaders {
public:
    static constexpr char kModuleInterface[] = "parlavo.document-readers";
    static constexpr std::uint32_t kModuleVersion = 2;

    virtual bool Read(int kind, const char* data, qint64 size, bool article, QTextDocument* doc,
                      QString* reason) noexcept = 0;
    // A reading in parts of a document of `kind` (a PDF; null for the
    // kinds read whole), which the caller owns. Null with a reason when the
    // document cannot be opened.
    virtual ModulePartReading* ReadInParts(int kind, const char* data, qint64 size,
                                           QString* reason) noexcept = 0;

protected:
    ~ModuleReaders() = default;
};
inline constexpr const char* kModuleName = "parlavo-formats.so";

} // namespace DocumentFormats
