// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formats/FlowText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>

#include <memory>
#include <vector>

// PDF through Poppler's own text layout: each page laid out once, its lines
// in pdftotext's reading order with their words' boxes and fonts, the lines
// gathered into paragraphs by the gaps between them. Lines
// in a clearly larger type become headings; text in a font whose name says
// bold (Bold, Black, Heavy, Semibold) or italic (Italic, Oblique) is bold or
// italic; a word split by a hyphen at a line's end is joined again; a page
// number standing alone on the first or last line of a page is left out.
namespace PdfText {

// A PDF read in parts, a run of pages at a time, so that its first page can
// be shown before the rest has been read. The parts are read in order;
// each is laid out by its own lines' type size and line spacing.
class Pages {
public:
    // Opens the document (a copy of `bytes` is kept). Raises
    // FlowText::ReadError when it is damaged or protected by a password.
    explicit Pages(QByteArrayView bytes);
    ~Pages();
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    int Count() const { return m_count; }
    // The pages from `first` up to `end` (past the last: to the document's
    // end), following the part read before. A long run is read by two
    // threads, each over its own copy of the document, when a core is free
    // for the second (the system's load leaves one; on a busy machine the
    // second copy costs more than the thread saves).
    FlowText::Part Read(int first, int end);

    // How many threads read a long run.
    enum class Threads { ByLoad, One, Two };
    void SetThreads(Threads threads) { m_threads = threads; }

    struct Line {
        QString text; // its white space collapsed
        std::vector<FlowText::Run> runs;
        QRectF box;
        int page = 0;
        int level = 0; // heading level, 0 for body text
        // Its words are apart by single spaces, with no other white space
        // and nothing to drop.
        bool clean = false;
    };

    // An open document (not to be shared between threads).
    struct Source;

private:
    QByteArray m_bytes;
    std::unique_ptr<Source> m_document;
    int m_count = 0;
    Threads m_threads = Threads::ByLoad;
    // The last line of the part before, when there was one.
    std::unique_ptr<Line> m_previous;
};

// The whole document: the first page as one part and the rest as another,
// joined, so the blocks are those the editor gets when it is read in parts.
std::vector<FlowText::Block> Read(QByteArrayView bytes);

} // namespace PdfText
