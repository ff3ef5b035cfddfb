// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>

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

    // The RTF of a document parsed into what Read puts into a document, on
    // one thread (parsing touches no document), and put in a part at a
    // time on the document's thread, as the parse goes on.
    class Parsed {
    public:
        static std::shared_ptr<Parsed> Make();
        ~Parsed();
        Parsed(const Parsed&) = delete;
        Parsed& operator=(const Parsed&) = delete;
        // Parses `bytes` (nothing unless they count as RTF); returns the
        // plain text the document holds once all of it is in, as
        // QTextDocument::toPlainText gives it.
        QString Parse(QByteArrayView bytes);
        // Puts about `chars` more characters of what has been parsed in
        // through `end`, a cursor at the end of a document Read would have
        // cleared (nothing when the parse has got no further); false once
        // the parse is done and all of it is in.
        bool PutNext(QTextCursor& end, qsizetype chars);

    private:
        struct Step;
        class Recorder;
        Parsed();
        std::mutex m_mutex;
        std::deque<Step> m_steps; // parsed, not yet put in
        bool m_done = false;
    };
};
