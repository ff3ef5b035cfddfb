// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

class QIODevice;
class QTextDocument;

// Reads Rich Text Format, as word processors write it, into a QTextDocument,
// through the program's one RTF parser (RtfParse.h, which tells what counts
// as RTF and how faulty files are read).
class RtfReader {
public:
    // True when `bytes` count as RTF (Rtf::Start).
    static bool IsRtf(QByteArrayView bytes);

    // Replaces the content of `doc` with the RTF in `bytes`. Returns false and
    // leaves `doc` untouched when the bytes are not RTF.
    static bool Read(QByteArrayView bytes, QTextDocument& doc);

    // Reads the rest of `device` and then as above; false also when the
    // device cannot be read.
    static bool Read(QIODevice& device, QTextDocument& doc);
};
