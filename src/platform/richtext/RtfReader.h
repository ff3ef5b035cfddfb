// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class QTextCursor;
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

    // The RTF of `bytes` parsed into what Read puts into a document, to be
    // put in later, a part at a time; parsing touches no document, so it
    // may run on any thread. Null when the bytes are not RTF.
    class Parsed {
    public:
        ~Parsed();
        Parsed(const Parsed&) = delete;
        Parsed& operator=(const Parsed&) = delete;
        // Puts about `chars` more characters in through `end`, a cursor at
        // the end of a document Read would have cleared; false once all of
        // it is in.
        bool PutNext(QTextCursor& end, qsizetype chars);
        // The plain text the document holds once all of it is in, as
        // QTextDocument::toPlainText gives it (taken once).
        QString TakePlainText() { return std::exchange(m_plainText, {}); }

    private:
        friend class RtfReader;
        struct Step;
        class Recorder;
        Parsed();
        std::vector<Step> m_steps;
        size_t m_next = 0;
        QString m_plainText;
    };
    static std::unique_ptr<Parsed> Parse(QByteArrayView bytes);
};
