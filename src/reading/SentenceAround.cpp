// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/SentenceAround.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// Paragraphs kept split; a lookup visits one and, at its edges, its nearest
// neighbours holding a sentence.
constexpr size_t kKept = 8;

} // namespace

SentenceAround::SentenceAround(const QTextDocument& doc, QObject* parent)
    : QObject(parent), m_doc(doc) {
    connect(&doc, &QTextDocument::contentsChange, this,
            [this](int from, int, int) { Changed(from); });
}

void SentenceAround::Changed(int from) {
    // A paragraph ending before the change keeps its text and its place.
    m_kept.remove_if([from](const Split& split) { return split.position + split.length > from; });
}

const std::vector<Sentence>& SentenceAround::SentencesOf(const QTextBlock& block) {
    const int position = block.position();
    const int length = block.length();
    for (const Split& split : m_kept)
        if (split.position == position && split.length == length)
            return split.sentences;
    // In the whole text a paragraph is followed by its break (but the last).
    QString text = block.text();
    if (block.next().isValid())
        text.append(QLatin1Char('\n'));
    std::vector<Sentence> sentences = SentenceSplitter::Split(text);
    if (sentences.empty()) {
        // Blank paragraphs are not kept: a run of them would fill the list.
        static const std::vector<Sentence> none;
        return none;
    }
    m_kept.push_back({position, length, std::move(sentences)});
    return m_kept.back().sentences;
}

std::pair<int, int> SentenceAround::At(int position) {
    if (m_kept.size() > kKept)
        m_kept.clear(); // between lookups: no reference into it is held
    QTextBlock block = m_doc.findBlock(position);
    if (!block.isValid())
        block = position < 0 ? m_doc.firstBlock() : m_doc.lastBlock();
    QTextBlock home = block;
    const std::vector<Sentence>* sentences = &SentencesOf(block);
    int index = SentenceSplitter::IndexAt(*sentences, position - block.position());
    if (index < 0 || position - block.position() < (*sentences)[0].start) {
        // Before the first sentence of its paragraph: the last sentence of
        // an earlier paragraph, else the document's first.
        index = -1;
        for (QTextBlock before = block.previous(); before.isValid() && index < 0;
             before = before.previous()) {
            const std::vector<Sentence>& earlier = SentencesOf(before);
            if (!earlier.empty()) {
                home = before;
                sentences = &earlier;
                index = static_cast<int>(earlier.size()) - 1;
            }
        }
        for (QTextBlock after = block; after.isValid() && index < 0; after = after.next()) {
            const std::vector<Sentence>& later = SentencesOf(after);
            if (!later.empty()) {
                home = after;
                sentences = &later;
                index = 0;
            }
        }
        if (index < 0)
            return {-1, -1};
    }
    const auto at = static_cast<size_t>(index);
    const int start = home.position() + (*sentences)[at].start;
    // It ends where the next sentence starts, in its paragraph or a later
    // one, or at the end of the text.
    int end = m_doc.characterCount() - 1;
    if (at + 1 < sentences->size()) {
        end = home.position() + (*sentences)[at + 1].start;
    } else {
        for (QTextBlock after = home.next(); after.isValid(); after = after.next()) {
            const std::vector<Sentence>& later = SentencesOf(after);
            if (!later.empty()) {
                end = after.position() + later.front().start;
                break;
            }
        }
    }
    while (end > start && m_doc.characterAt(end - 1).isSpace())
        --end;
    return {start, end};
}
