// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/synthesis/SpeechWords.h"

namespace SpeechWords {

bool BreaksWord(QChar c) {
    switch (c.unicode()) {
    case 0:
    case u'\n':
    case u'\r':
    // A tab is not listed, so it joins the words on its two sides. NUL and the line and paragraph
    // separators break words.
    case u' ':
    case QChar::Nbsp:
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
        return true;
    default:
        return false;
    }
}

QString EngineText(const QString& run, std::vector<qsizetype>& codePointStarts) {
    QString text = run;
    codePointStarts.clear();
    codePointStarts.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An index is pushed only at a code point's first unit. Example "a😀b" gives 0, 1, 3: one
        // entry per code point.
        codePointStarts.push_back(i);
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format) {
            // Each lone surrogate and control or format character becomes one space. The length
            // stays the same, so the indices still match `run`.
            if (c != u'\t' && c != u'\n' && c != u'\r')
                text[i] = u' ';
        }
    }
    return text;
}

} // namespace SpeechWords
