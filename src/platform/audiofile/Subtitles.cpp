// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audiofile/Subtitles.h"

#include <QIODevice>
#include <algorithm>

namespace {

// Each of these ends the current stretch even when no full stop comes before it. The break
// character itself belongs to neither stretch.
bool IsBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x2028) || c == u'\f' ||
           c == QChar(0x0b);
}

bool IsSpace(QChar c) {
    // A NUL counts as a space, so it separates words and is trimmed from the ends of a cue.
    return c.isSpace() || c == QChar(0);
}

bool EndsSentence(QChar c) {
    return c == u'.' || c == u'!' || c == u'?' || c == QChar(0x2026);
}

// What may follow the full stop and still belong to the sentence.
bool IsCloser(QChar c) {
    return EndsSentence(c) || c == u'"' || c == u'\'' || c == u')' || c == u']' ||
           c == QChar(0x00bb) || c == QChar(0x201d) || c == QChar(0x2019);
}

// A stretch with no letter or digit, such as "..." or "--", gives no cue.
bool Heard(const QString& text, qsizetype start, qsizetype end) {
    for (qsizetype i = start; i < end; ++i) {
        if (text[i].isLetterOrNumber())
            return true;
    }
    return false;
}

struct Word {
    qsizetype start;
    qsizetype end;
};

// Splits the sentence [start, end) into parts of near-equal length.
void SplitLong(const QString& text, qsizetype start, qsizetype end, int width,
               std::vector<Cue>& cues) {
    std::vector<Word> words;
    // Counts each word plus one space between words, which is the width Cues::Text shows after
    // simplifying the text.
    qsizetype length = 0; // as shown: one space between words
    for (qsizetype i = start; i < end;) {
        while (i < end && IsSpace(text[i]))
            ++i;
        const qsizetype w = i;
        while (i < end && !IsSpace(text[i]))
            ++i;
        if (i > w) {
            length += (words.empty() ? 0 : 1) + (i - w);
            words.push_back({w, i});
        }
    }
    size_t first = 0;
    while (first < words.size()) {
        // The part count and each part's target are rounded up, and both are recomputed from what
        // is left after every part. For example, length 170 and width 80 give 3 parts with a
        // target of 57.
        const qsizetype parts = (length + width - 1) / width;
        const qsizetype target = parts <= 1 ? length : (length + parts - 1) / parts;
        size_t last = first; // the part's last word
        // Every part takes at least its first word, so a single word longer than width becomes a
        // cue longer than width.
        qsizetype taken = words[first].end - words[first].start;
        size_t comma = words.size();
        while (last + 1 < words.size()) {
            const qsizetype more = taken + 1 + (words[last + 1].end - words[last + 1].start);
            if (more > target)
                break;
            taken = more;
            ++last;
            const QChar tail = text[words[last].end - 1];
            if (tail == u',' || tail == u';' || tail == u':')
                comma = last;
        }
        // The word after may bring the part nearer its share.
        if (last + 1 < words.size()) {
            const qsizetype more = taken + 1 + (words[last + 1].end - words[last + 1].start);
            // One more word is taken if it fits the width and overshoots the target by less than
            // the current shortfall. With target 57, taken 50 and a next word bringing it to 60,
            // the overshoot is 3 and the shortfall 7, so the word is taken.
            if (more <= width && more - target < target - taken) {
                taken = more;
                ++last;
            }
        }
        // A comma in the last third of the part makes a better place to break.
        if (last + 1 < words.size() && comma < last) {
            const qsizetype upToComma = words[comma].end - words[first].start;
            // This is the span in the text itself, original spacing included. With target 57 the
            // comma must end at 38 or later. A final part, which takes every remaining word, is
            // never cut at a comma.
            if (upToComma * 3 >= target * 2)
                last = comma;
        }
        cues.push_back({words[first].start, words[last].end});
        // What is left, as shown.
        length = 0;
        for (size_t k = last + 1; k < words.size(); ++k)
            length += (k == last + 1 ? 0 : 1) + (words[k].end - words[k].start);
        first = last + 1;
    }
}

void AddSentence(const QString& text, qsizetype start, qsizetype end, int width,
                 std::vector<Cue>& cues) {
    while (start < end && IsSpace(text[start]))
        ++start;
    while (end > start && IsSpace(text[end - 1]))
        --end;
    if (!Heard(text, start, end))
        return;
    // Compares the width as shown, so extra spaces or line breaks inside a sentence do not push it
    // into being split.
    if (Cues::Text(text, {start, end}).size() <= width)
        cues.push_back({start, end});
    else
        SplitLong(text, start, end, width, cues);
}

// WebVTT reads "&" and "<" as markup. Emit applies this only to Vtt cue text.
QString Escaped(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

} // namespace

namespace Cues {

std::vector<Cue> Split(const QString& text, int width) {
    std::vector<Cue> cues;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (IsBreak(text[i])) {
            AddSentence(text, start, i, width, cues);
            start = i + 1;
        } else if (EndsSentence(text[i])) {
            qsizetype j = i + 1;
            while (j < size && IsCloser(text[j]))
                ++j;
            // A stop counts only before a space or the end of the text, so "3.14" stays whole.
            // Closers stay with the sentence: in 'He said "Go!" Then' the first cue ends after the
            // quote.
            if (j == size || IsSpace(text[j])) {
                AddSentence(text, start, j, width, cues);
                start = j;
                // The loop resumes at j. The space there is trimmed by the next AddSentence.
                i = j - 1;
            }
        }
    }
    // Whatever follows the last end is a cue too. An empty or sign-only remainder adds nothing.
    AddSentence(text, start, size, width, cues);
    return cues;
}

QString Text(const QString& text, const Cue& cue) {
    return text.mid(cue.start, cue.end - cue.start).simplified();
}

} // namespace Cues

SubtitleWriter::SubtitleWriter(SubtitleKind kind, const QString& text, const QString& title,
                               QIODevice& out)
    : m_kind(kind), m_text(text), m_out(out), m_cues(Cues::Split(text)) {
    if (kind == SubtitleKind::Vtt) {
        // The header line and a blank line come before the first cue.
        Put(QStringLiteral("WEBVTT"));
        Put(QString());
    } else if (kind == SubtitleKind::Lrc) {
        // Brackets are removed because LRC tags are bracketed. An empty title gives no title tag.
        const QString name = title.simplified().remove(u'[').remove(u']');
        if (!name.isEmpty())
            Put(QStringLiteral("[ti:%1]").arg(name));
        Put(QStringLiteral("[re:Parlavo 2000]"));
    }
}

QString SubtitleWriter::Time(SubtitleKind kind, qint64 ms) {
    ms = std::max<qint64>(ms, 0);
    if (kind == SubtitleKind::Lrc) {
        // Rounds to the nearest hundredth, and minutes do not wrap into hours. For example,
        // 3723450 ms gives 372345 hundredths, which is "62:03.45".
        const qint64 hundredths = (ms + 5) / 10;
        return QStringLiteral("%1:%2.%3")
            .arg(hundredths / 6000, 2, 10, QLatin1Char('0'))
            .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
            .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    }
    // For example, 3723456 ms gives "01:02:03,456" for SRT.
    return QStringLiteral("%1:%2:%3%4%5")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(kind == SubtitleKind::Srt ? QStringLiteral(",") : QStringLiteral("."))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

void SubtitleWriter::Put(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    // After the first failed write, m_ok stays false and every later line is skipped.
    if (m_ok && m_out.write(bytes) != bytes.size())
        m_ok = false;
}

void SubtitleWriter::Emit(qint64 endMs) {
    if (m_open < 0)
        return;
    const QString words = Cues::Text(m_text, m_cues[size_t(m_open)]);
    // A cue never ends before it starts. SRT numbers its cues from 1.
    endMs = std::max(endMs, m_openMs);
    switch (m_kind) {
    case SubtitleKind::Srt:
        Put(QString::number(++m_written));
        Put(Time(m_kind, m_openMs) + QStringLiteral(" --> ") + Time(m_kind, endMs));
        Put(words);
        Put(QString());
        break;
    case SubtitleKind::Vtt:
        Put(Time(m_kind, m_openMs) + QStringLiteral(" --> ") + Time(m_kind, endMs));
        Put(Escaped(words));
        Put(QString());
        break;
    case SubtitleKind::Lrc:
        // LRC lines carry only a start time. The next line's time, or Finish's bare timestamp,
        // ends the previous one.
        Put(u'[' + Time(m_kind, m_openMs) + u']' + words);
        break;
    }
    m_open = -1;
}

void SubtitleWriter::Word(qint64 ms, qsizetype offset) {
    // Words are heard in the order of the text; a word in a stretch that has
    // no cue (only signs) belongs to none.
    size_t at = m_from;
    // m_from only grows, passing cues that end at or before the offset. An offset that falls
    // between cues, or before m_from's cue, is ignored.
    while (at < m_cues.size() && m_cues[at].end <= offset)
        ++at;
    if (at >= m_cues.size() || offset < m_cues[at].start)
        return;
    m_from = at;
    // Later words of the open cue change nothing. Only a cue's first heard word starts it.
    if (qsizetype(at) == m_open)
        return;
    // The previous cue ends at the moment this cue's first word is heard.
    Emit(ms);
    m_open = qsizetype(at);
    m_openMs = ms;
}

void SubtitleWriter::Finish(qint64 ms) {
    if (m_open >= 0 && m_kind == SubtitleKind::Lrc) {
        const qint64 openMs = m_openMs;
        Emit(ms);
        // The end of the sound, so that players blank the last line.
        Put(u'[' + Time(m_kind, std::max(ms, openMs)) + u']');
        return;
    }
    // For SRT and WebVTT, the last cue ends at ms. If no cue is open, nothing is written.
    Emit(ms);
}
