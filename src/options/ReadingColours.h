// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <span>

// The colours the reader may choose for the sentence and the word being
// read, and the rule that keeps the text on them readable: the contrast
// ratio of the text and its background, by the relative luminance of
// sRGB colours, must be at least MinimumContrast.
namespace ReadingColours {

inline constexpr double MinimumContrast = 4.5;

// 0 for black to 1 for white.
double RelativeLuminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05): 1 to 21, the same both ways round.
double ContrastRatio(const QColor& a, const QColor& b);
bool Readable(const QColor& text, const QColor& background);

struct Choice {
    QString name;      // shown in the list and kept in pv.ini
    QColor background; // invalid: the editor's own
    QColor text;       // the word's text on it; invalid for a sentence
};

// The sentence's soft backgrounds, the default first; the editor's text is
// drawn on them.
std::span<const Choice> SentenceChoices();
// The word's background and text; the first is the editor's own selection.
std::span<const Choice> WordChoices();

} // namespace ReadingColours
