// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/richtext/text/DocumentText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class QTextDocument;

// The editor's document files: loading by the load rule, and saving as RTF
// or, for a file that holds plain text, as plain text again. Every failure
// is raised as a Failure with the program's message.
namespace DocumentFile {

// What a document file holds: RTF, or plain text in a given form.
struct Form {
    bool plainText = false;
    DocumentText::PlainForm plain; // when plainText
    // Read from another kind of document (PDF, EPUB, DOCX, ODT, HTML,
    // Markdown): it is never written back to, Save asks for a name.
    bool converted = false;

    bool operator==(const Form&) const = default;
};

// The form Save As writes to `path`. A name ending in ".txt" takes plain
// text, one ending in ".pvs" or ".rtf" RTF; any other name takes what the
// save dialog's chosen entry says (`textChosen`: "Text File"). Plain text
// keeps `current`'s form when the document came from plain text (its
// encoding and line ends), else it is UTF-8 with line feeds.
Form FormForSaveAs(const QString& path, bool textChosen, const Form& current);

// The editor's font, in which plain text is shown.
inline constexpr const char* kPlainTextFamily = "Arial";
inline constexpr int kPlainTextPixelSize = 12;

// Files larger than this are not loaded ("Cannot open file %s").
inline constexpr qint64 kMaxLoadBytes = DocumentText::kMaxLoadBytes;

// Replaces the whole content of `doc` with `bytes`: as RTF when they count as
// RTF (RtfReader::IsRtf), otherwise as plain text in the editor's font by
// DocumentText::DecodePlainText: UTF-8 when they are valid UTF-8 and
// Windows-1252 otherwise; line feeds, carriage returns and CR LF pairs end
// paragraphs; NUL characters are dropped. Returns the form of the bytes.
//
// `inPieces`: plain text longer than a piece goes in by a DocumentFeed, the
// first piece before the return and the rest as the event loop turns.
Form LoadBytes(QByteArrayView bytes, QTextDocument& doc, bool inPieces = false);

// Loads the file at `path` by the same rule and returns its form. Raises
// "Cannot open file %s" when the file cannot be opened or read to its end,
// is not a regular file or is too large; the document is then left
// unchanged.
//
// A document of another kind, told by its content (DocumentFormats::Sniff),
// is read by the formats module instead, and the form says `converted`;
// one that cannot be read raises "Cannot open file %s: " and the reason,
// and leaves the document unchanged. A fetched `webPage` in HTML keeps only
// its main article; its answer's `contentType` decides its kind when it
// names one (DocumentFormats::KindOfAnswer), else the content does. A PDF
// shows its first page on return and the rest when read (DocumentFormats).
// A plain text `inPieces` goes in piece by piece (DocumentFeed).
//
// A big plain text file `inPieces` is only opened here (and its first
// bytes read, to tell its kind): a worker thread reads the rest, checks its
// encoding and decodes it, and the document stays empty until its first
// piece goes in. The form returned is then what the first bytes say, and
// `found` gets the whole file's form on the document's thread once it is
// known (before DocumentFeed::Finish or PlainText returns), or the message
// when the rest could not be read after all (the document stays empty).
using FoundForm = std::function<void(const Form& form, const QString& failure)>;
Form Load(const QString& path, QTextDocument& doc, bool webPage = false, bool inPieces = false,
          const QByteArray& contentType = {}, const FoundForm& found = {});

// Writes `doc` to `path` in `form` (RTF unless told otherwise) by the
// program's one rule for replacing a file (DurableFile): a failed save
// leaves the old file as it was. Returns the form written: plain text meant
// for Windows-1252 is written as UTF-8 when the code page lacks one of its
// characters. Raises "Cannot create file %s" when the file cannot be written
// (read-only file, not a regular file, missing or read-only folder, full
// disk) and "Failed to Save Stream" when the RTF cannot be written out.
Form Save(const QTextDocument& doc, const QString& path, const Form& form = {});

// The text the editor holds: paragraphs and line breaks as line feeds.
QString PlainText(const QTextDocument& doc);

} // namespace DocumentFile
