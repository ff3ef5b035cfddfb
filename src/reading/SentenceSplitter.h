// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <vector>

// The sentences of a text, for moving the reading by sentence and paragraph
// and for lighting the sentence being heard.
//
// A sentence ends after ".", "!", "?" or "…" (with any closing quotes and
// brackets after them) followed by white space, and at every line break.
// Not ends: a full stop inside a number ("3.14"), after a known abbreviation
// ("e.g.", "Dr.") or a single capital ("J. Smith"), and any stop followed by
// a lower-case letter ("wait... then"). A sentence longer than MaxLength is
// cut at its last space within that length (or at the length when there is
// none), so text without punctuation still has sentences.
//
// One pass over the text, each character looked at a bounded number of
// times: the cost is linear in the text's length.
struct Sentence {
    int start = 0;               // first character (never white space)
    bool opensParagraph = false; // first of the text or first after a line break
};

namespace SentenceSplitter {

inline constexpr int MaxLength = 400;

std::vector<Sentence> Split(QStringView text);

// Index of the sentence holding `position` (the last one starting at or
// before it; 0 before the first), or -1 when there is none.
int IndexAt(const std::vector<Sentence>& sentences, int position);

} // namespace SentenceSplitter
