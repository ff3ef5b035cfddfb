// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// How a run of text is cut for the natural voices: into utterances of tokens
// they can speak (plain ASCII, each token knowing the word of the text it
// came from) and stretches the natural voices have no letters for, which the
// compact engine speaks. Words are what the editor highlights: runs of
// characters between spaces and line ends.
struct FliteToken {
    QByteArray name;           // ASCII, no spaces
    QByteArray prepunctuation; // opening quotes and brackets taken off the front
    QByteArray punctuation;    // closing punctuation taken off the end
    int word;                  // start of the text's word holding the token
};

struct FliteUtterance {
    // Natural: `tokens` are spoken; the words of [start, end) that hold a
    // letter or a digit are `words`, in order. Foreign: the text of
    // [start, end) goes to the compact engine.
    bool foreign = false;
    qsizetype start = 0;
    qsizetype end = 0;
    std::vector<FliteToken> tokens;
    std::vector<int> words;
};

namespace FliteText {
// Longest token handed over in one piece, in ASCII characters; a longer one
// (a line without spaces, a huge number) is cut, so no utterance grows with
// its word.
inline constexpr qsizetype kMaxToken = 48;
// An utterance ends at a sentence end, a line end, or once it holds this
// many characters of tokens, so that the first sound never waits for long.
inline constexpr qsizetype kMaxUtterance = 320;

// Cuts text[start, end) into utterances, in order.
std::vector<FliteUtterance> Split(const QString& text, qsizetype start, qsizetype end);
// The whole of text[start, end) as one stretch for the compact engine (text
// in another language): its words are those holding a letter or a digit, or
// a symbol the natural voices cannot say.
FliteUtterance Foreign(const QString& text, qsizetype start, qsizetype end);
} // namespace FliteText
