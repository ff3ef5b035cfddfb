// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

class QIODevice;
class QTextDocument;

// Reads Rich Text Format, as word processors write it, into a QTextDocument.
//
// What counts as RTF: the bytes start with "{\rtf", after at most a UTF-8
// byte-order mark and blanks (spaces, tabs, line breaks). Anything else before
// it (even one character) makes the bytes plain text. Once that start is seen
// the file is RTF whatever follows:
//  - a file that ends early (missing closing braces, cut in the middle of a
//    control word) shows what was read up to there;
//  - whatever follows the brace that closes the document (junk, more braces,
//    the NUL some writers append) is ignored;
//  - groups nested deeper than a fixed limit are skipped with their content,
//    so 100 000 open braces cost a counter, not memory;
//  - numbers are clamped to 32 bits, control words to a fixed length, and
//    \bin lengths to the bytes that are there.
// Reading is one pass over the bytes without recursion; memory grows with
// the document, never with the nesting.
class RtfReader {
public:
    // True when `bytes` count as RTF by the rule above.
    static bool IsRtf(QByteArrayView bytes);

    // Replaces the content of `doc` with the RTF in `bytes`. Returns false and
    // leaves `doc` untouched when the bytes are not RTF.
    static bool Read(QByteArrayView bytes, QTextDocument& doc);

    // Reads the rest of `device` and then as above; false also when the
    // device cannot be read.
    static bool Read(QIODevice& device, QTextDocument& doc);
};
