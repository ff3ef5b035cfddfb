// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/flite/FliteText.h"

#include "platform/speech/synthesis/SpeechWords.h"

#include <QList>

namespace {

// What one code point of a word becomes for the natural voices.
enum class Fate {
    Keep,     // `ascii` stands for it
    Separate, // it parts the tokens on either side (a tab, a control character)
    Drop,     // nothing (a format character, a stray combining mark)
    Foreign,  // the natural voices have no letters for it
};

struct Mapped {
    Fate fate;
    QByteArray ascii;
};

Mapped Keep(const char* ascii) {
    return {Fate::Keep, QByteArray(ascii)};
}

Mapped MapCodePoint(char32_t c) {
    if (c < 0x80) {
        if (c < 0x20 || c == 0x7f)
            return {Fate::Separate, {}};
        return {Fate::Keep, QByteArray(1, char(c))};
    }
    switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201a:
    case 0x201b:
    case 0x2032:
        return Keep("'");
    case 0x201c:
    case 0x201d:
    case 0x201e:
    case 0x201f:
    case 0x2033:
    case 0xab:
    case 0xbb:
        return Keep("\"");
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
        return Keep("-");
    case 0x2026:
        return Keep("...");
    case 0xdf:
        return Keep("ss");
    case 0xe6:
        return Keep("ae");
    case 0xc6:
        return Keep("AE");
    case 0xf8:
        return Keep("o");
    case 0xd8:
        return Keep("O");
    case 0x153:
        return Keep("oe");
    case 0x152:
        return Keep("OE");
    case 0x111:
        return Keep("d");
    case 0x110:
        return Keep("D");
    case 0x142:
        return Keep("l");
    case 0x141:
        return Keep("L");
    case 0xfe:
        return Keep("th");
    case 0xde:
        return Keep("Th");
    default:
        break;
    }
    if (c > 0xffff)
        return {Fate::Foreign, {}};
    const QChar ch{char16_t(c)};
    switch (ch.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return {Fate::Separate, {}};
    case QChar::Other_Format:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return {Fate::Drop, {}};
    case QChar::Number_DecimalDigit:
        return {Fate::Keep, QByteArray(1, char('0' + ch.digitValue()))};
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return {Fate::Foreign, {}};
    default:
        break;
    }
    // Accented Latin letters, ligatures and full-width forms lose their marks.
    const QString decomposed = QString(ch).normalized(QString::NormalizationForm_KD);
    QByteArray ascii;
    for (QChar d : decomposed) {
        if (d.unicode() >= 0x20 && d.unicode() < 0x7f)
            ascii += char(d.unicode());
        else if (d.category() != QChar::Mark_NonSpacing)
            return ch.isPunct() ? Mapped{Fate::Separate, {}} : Mapped{Fate::Foreign, {}};
    }
    if (!ascii.isEmpty())
        return {Fate::Keep, ascii};
    return ch.isPunct() ? Mapped{Fate::Separate, {}} : Mapped{Fate::Foreign, {}};
}

bool IsPrePunctuation(char c) {
    return c == '"' || c == '\'' || c == '`' || c == '(' || c == '{' || c == '[';
}

bool IsPunctuation(char c) {
    return c == '"' || c == '\'' || c == '`' || c == '.' || c == ',' || c == ':' || c == ';' ||
           c == '!' || c == '?' || c == '(' || c == ')' || c == '{' || c == '}' || c == '[' ||
           c == ']';
}

bool EndsSentence(const QByteArray& punctuation) {
    for (char c : punctuation)
        if (c == '.' || c == '!' || c == '?' || c == ';' || c == ':')
            return true;
    return false;
}

// A word of the text, mapped.
struct Word {
    qsizetype start;
    qsizetype end;
    bool foreign = false;
    bool spoken = false; // holds a letter or a digit
    QByteArray ascii;    // pieces parted by spaces
};

Word ReadWord(const QString& text, qsizetype start, qsizetype end) {
    Word word{start, end, false, false, {}};
    for (qsizetype i = start; i < end; ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        word.spoken = word.spoken || (c > 0xffff ? QChar::isLetterOrNumber(c)
                                                 : QChar{char16_t(c)}.isLetterOrNumber());
        const Mapped mapped = MapCodePoint(c);
        switch (mapped.fate) {
        case Fate::Keep:
            word.ascii += mapped.ascii;
            break;
        case Fate::Separate:
            word.ascii += ' ';
            break;
        case Fate::Drop:
            break;
        case Fate::Foreign:
            word.foreign = true;
            break;
        }
    }
    // A symbol the natural voices would pass over in silence (an emoji)
    // counts as a word the compact engine names.
    if (word.foreign)
        word.spoken = true;
    return word;
}

class Splitter {
public:
    explicit Splitter(std::vector<FliteUtterance>& out) : m_out(out) {}

    void AddForeign(const Word& word) {
        FlushNatural();
        if (!m_out.empty() && m_out.back().foreign) {
            m_out.back().end = word.end;
            m_out.back().words.push_back(int(word.start));
            return;
        }
        FliteUtterance u;
        u.foreign = true;
        u.start = word.start;
        u.end = word.end;
        u.words.push_back(int(word.start));
        m_out.push_back(std::move(u));
    }

    void AddNatural(const Word& word, bool lineEndFollows) {
        if (!m_open) {
            m_current = FliteUtterance{};
            m_current.start = word.start;
            m_open = true;
        }
        m_current.end = word.end;
        if (word.spoken)
            m_current.words.push_back(int(word.start));
        for (const QByteArray& piece : word.ascii.split(' ')) {
            // A piece cut into tokens (a line without spaces, a huge number)
            // may be spoken letter by letter or digit by digit: each token
            // of it is an utterance of its own, so the sound keeps coming.
            const bool cut = piece.size() > FliteText::kMaxToken;
            for (qsizetype at = 0; at < piece.size(); at += FliteText::kMaxToken) {
                AddToken(piece.mid(at, FliteText::kMaxToken), int(word.start), word);
                if (cut && !m_current.tokens.empty())
                    Break(word);
            }
        }
        const QByteArray punctuation =
            m_current.tokens.empty() ? QByteArray() : m_current.tokens.back().punctuation;
        // The first utterance ends at its first comma already: the first
        // sound waits for no more than a phrase.
        const bool firstPhrase = m_out.empty() && punctuation.contains(',');
        if (EndsSentence(punctuation) || firstPhrase || lineEndFollows)
            FlushNatural();
    }

    void FlushNatural() {
        if (!m_open)
            return;
        m_open = false;
        m_size = 0;
        if (!m_current.tokens.empty() || !m_current.words.empty())
            m_out.push_back(std::move(m_current));
    }

private:
    void AddToken(const QByteArray& chunk, int wordStart, const Word& word) {
        qsizetype first = 0;
        qsizetype last = chunk.size();
        while (first < last && IsPrePunctuation(chunk[first]))
            ++first;
        while (last > first && IsPunctuation(chunk[last - 1]))
            --last;
        FliteToken token{chunk.mid(first, last - first), chunk.left(first), chunk.mid(last),
                         wordStart};
        if (token.name.isEmpty()) {
            // Punctuation alone still ends a phrase or a sentence.
            if (!m_current.tokens.empty())
                m_current.tokens.back().punctuation += token.punctuation;
            return;
        }
        m_size += token.name.size();
        m_current.tokens.push_back(std::move(token));
        if (m_size >= FliteText::kMaxUtterance)
            Break(word);
    }

    // Ends the utterance inside `word`: the rest of the word starts the next.
    void Break(const Word& word) {
        const bool holdsWord = !m_current.words.empty() && m_current.words.back() == word.start;
        FlushNatural();
        m_current = FliteUtterance{};
        m_current.start = word.start;
        m_current.end = word.end;
        if (holdsWord)
            m_current.words.push_back(int(word.start));
        m_open = true;
    }

    std::vector<FliteUtterance>& m_out;
    FliteUtterance m_current;
    bool m_open = false;
    qsizetype m_size = 0;
};

bool IsLineEnd(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

namespace FliteText {

using SpeechWords::BreaksWord;

// Calls `each(word, lineEndFollows)` for the words of text[start, end), in
// order.
template <typename Each>
void ForEachWord(const QString& text, qsizetype start, qsizetype end, Each each) {
    end = std::min(end, text.size());
    qsizetype i = std::max<qsizetype>(start, 0);
    while (i < end) {
        while (i < end && BreaksWord(text[i]))
            ++i;
        if (i >= end)
            break;
        const qsizetype wordStart = i;
        while (i < end && !BreaksWord(text[i]))
            ++i;
        Word word = ReadWord(text, wordStart, i);
        // A run cut inside a word (not at a tag): the word still starts where
        // it does.
        while (word.start > 0 && !BreaksWord(text[word.start - 1]) && text[word.start - 1] != u'\\')
            --word.start;
        bool lineEnd = false;
        for (qsizetype j = i; j < end && BreaksWord(text[j]) && !lineEnd; ++j)
            lineEnd = IsLineEnd(text[j]);
        each(word, lineEnd);
    }
}

std::vector<FliteUtterance> Split(const QString& text, qsizetype start, qsizetype end) {
    std::vector<FliteUtterance> out;
    Splitter splitter(out);
    ForEachWord(text, start, end, [&](const Word& word, bool lineEnd) {
        if (word.foreign)
            splitter.AddForeign(word);
        else
            splitter.AddNatural(word, lineEnd);
    });
    splitter.FlushNatural();
    return out;
}

FliteUtterance Foreign(const QString& text, qsizetype start, qsizetype end) {
    FliteUtterance u;
    u.foreign = true;
    u.start = std::max<qsizetype>(start, 0);
    u.end = std::min(end, text.size());
    ForEachWord(text, start, end, [&](const Word& word, bool) {
        if (word.spoken)
            u.words.push_back(int(word.start));
    });
    return u;
}

} // namespace FliteText
