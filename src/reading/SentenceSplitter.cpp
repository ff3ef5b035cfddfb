// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/SentenceSplitter.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace {

bool IsBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator || c == 0xfdd0 || c == 0xfdd1;
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == QChar::Nbsp || c == 0x2007 || c == 0x202f ||
           c == 0x3000 || IsBreak(c) || (c >= 0x2000 && c <= 0x200a) || c == u'\f' || c == u'\v';
}

bool IsStop(char16_t c) {
    return c == u'.' || c == u'!' || c == u'?' || c == 0x2026 /* … */ || c == 0x3002 ||
           c == 0xff01 || c == 0xff1f;
}

bool IsCloser(char16_t c) {
    return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'}' || c == 0x2019 ||
           c == 0x201d || c == 0x00bb || c == 0x203a;
}

// Words that end in a full stop without ending a sentence, lower case,
// without their last stop.
constexpr std::array<std::u16string_view, 22> kAbbreviations = {
    u"e.g", u"i.e", u"dr",  u"mr",     u"mrs", u"ms",  u"st",  u"prof", u"sr",  u"jr",   u"vs",
    u"cf",  u"fig", u"vol", u"approx", u"mt",  u"gen", u"col", u"lt",   u"sgt", u"capt", u"rev"};

constexpr int kLongestAbbreviation = 6;

// Whether the full stop at `stop` closes an abbreviation or an initial.
bool AfterAbbreviation(QStringView text, qsizetype stop) {
    qsizetype from = stop;
    while (from > 0 && stop - from < kLongestAbbreviation + 1) {
        const QChar c = text[from - 1];
        if (!c.isLetter() && c != u'.')
            break;
        --from;
    }
    const qsizetype length = stop - from;
    if (length == 0 || length > kLongestAbbreviation)
        return false;
    if (from > 0 && text[from - 1].isLetterOrNumber())
        return false; // longer than any abbreviation
    if (length == 1 && text[from].isUpper())
        return true; // an initial
    std::array<char16_t, kLongestAbbreviation> lower{};
    for (qsizetype i = 0; i < length; ++i)
        lower[static_cast<size_t>(i)] = text[from + i].toLower().unicode();
    const std::u16string_view word(lower.data(), static_cast<size_t>(length));
    return std::find(kAbbreviations.begin(), kAbbreviations.end(), word) != kAbbreviations.end();
}

} // namespace

namespace SentenceSplitter {

std::vector<Sentence> Split(QStringView text) {
    std::vector<Sentence> sentences;
    const auto n = text.size();
    sentences.reserve(static_cast<size_t>(n / 64)); // about one in prose
    qsizetype i = 0;
    bool paragraph = true;
    while (i < n) {
        // Skip the white space before the sentence; a line break in it opens
        // a paragraph.
        while (i < n && IsSpace(text[i].unicode())) {
            paragraph = paragraph || IsBreak(text[i].unicode());
            ++i;
        }
        if (i >= n)
            break;
        const qsizetype start = i;
        sentences.push_back({static_cast<int>(start), paragraph});
        paragraph = false;
        const qsizetype limit = std::min(n, start + MaxLength);
        qsizetype lastSpace = -1;
        qsizetype end = -1; // first character after the sentence
        while (i < limit) {
            const char16_t c = text[i].unicode();
            if (IsBreak(c)) {
                end = i;
                break;
            }
            if (IsSpace(c)) {
                lastSpace = i;
                ++i;
                continue;
            }
            if (!IsStop(c)) {
                ++i;
                continue;
            }
            const qsizetype stop = i;
            while (i < limit && (IsStop(text[i].unicode()) || IsCloser(text[i].unicode())))
                ++i;
            if (i < n && !IsSpace(text[i].unicode()))
                continue; // "3.14", "example.com", "?!x"
            if (i - stop == 1 && c == u'.' && AfterAbbreviation(text, stop))
                continue;
            // Look at the next word: a lower-case start goes on with this
            // sentence. The look stops at a line break, which ends it anyway.
            qsizetype next = i;
            while (next < n && next < i + MaxLength && IsSpace(text[next].unicode()) &&
                   !IsBreak(text[next].unicode()))
                ++next;
            if (next < n && text[next].isLower())
                continue;
            end = i;
            break;
        }
        if (end < 0 && i >= limit && limit < n) {
            // Too long: cut at the last space, else at the length.
            end = lastSpace > start ? lastSpace : limit;
        }
        i = end < 0 ? std::max(i, limit) : end;
    }
    return sentences;
}

int IndexAt(const std::vector<Sentence>& sentences, int position) {
    if (sentences.empty())
        return -1;
    const auto after = std::upper_bound(sentences.begin(), sentences.end(), position,
                                        [](int p, const Sentence& s) { return p < s.start; });
    if (after == sentences.begin())
        return 0;
    return static_cast<int>(after - sentences.begin()) - 1;
}

} // namespace SentenceSplitter
