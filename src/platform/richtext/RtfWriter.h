// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QIODevice;
class QTextDocument;

// Writes a QTextDocument as Rich Text Format, in the shape a rich-edit
// control saves: a header with the Windows-1252 code page, a font table and
// a colour table of what the text uses, one \par per paragraph, character
// formats switched on and off inline. Characters outside Windows-1252 are
// written as \uN? (two of them for characters beyond the BMP).
//
// Written: font family, size (half points), bold, italic, underline,
// strike-through, text and background colour, superscript and subscript,
// paragraph alignment and left, right and first-line indents, line breaks
// and tabs. Reading the result with RtfReader gives back the same text and
// these formats.
class RtfWriter {
public:
    // The document as RTF.
    static QByteArray ToRtf(const QTextDocument& doc);

    // Writes the document to `device`; false when the device does not take
    // all of it.
    static bool Write(const QTextDocument& doc, QIODevice& device);
};
