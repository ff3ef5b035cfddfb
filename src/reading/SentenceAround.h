// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reading/SentenceSplitter.h"

#include <QObject>

#include <list>
#include <utility>
#include <vector>

class QTextBlock;
class QTextDocument;

// The sentence of a document holding a position, found from the paragraphs
// around it instead of the whole text: a sentence never spans a line break,
// so its paragraph (followed by its break) splits alike on its own. The
// answer is the one SentenceSplitter gives over the whole plain text, at a
// cost that does not grow with the document, which may still be arriving.
//
// The paragraphs split last are kept until the document changes in them.
class SentenceAround : public QObject {
public:
    SentenceAround(const QTextDocument& doc, QObject* parent);

    // [start, end) of the sentence holding `position` (SentenceSplitter::
    // IndexAt's rule: the last one starting at or before it, else the
    // first), without the white space before the next sentence; {-1, -1}
    // when the document has no sentence.
    std::pair<int, int> At(int position);

private:
    struct Split {
        int position = 0;
        int length = 0;
        std::vector<Sentence> sentences;
    };
    const std::vector<Sentence>& SentencesOf(const QTextBlock& block);
    void Changed(int from);

    const QTextDocument& m_doc;
    std::list<Split> m_kept;
};
