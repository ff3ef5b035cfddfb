// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/SpeechScript.h"

#include <optional>

namespace {

// Longest tag read, counted from its opening backslash through its closing one; anything longer
// stays plain text.
constexpr qsizetype kMaxTagLength = 40;

struct Tag {
    qsizetype length; // including both backslashes
    std::optional<SpeechStep> step;
};

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A tag starting at `at` (a backslash): \Name\ or \Name=value\ with an ASCII
// name and a value without spaces or backslashes.
std::optional<Tag> ReadTag(const QString& text, qsizetype at) {
    qsizetype i = at + 1;
    // The scan never passes `limit`, so the closing backslash lies before at + kMaxTagLength and
    // `text[i]` below stays in range.
    const qsizetype limit = std::min(text.size(), at + kMaxTagLength);
    while (i < limit && IsAsciiLetter(text[i]))
        ++i;
    // A backslash not followed by a letter, or a name running to the limit, is no tag and is
    // spoken as text.
    if (i == at + 1 || i >= limit)
        return std::nullopt;
    const QString name = text.mid(at + 1, i - at - 1);
    QString value;
    if (text[i] == u'=') {
        const qsizetype valueStart = ++i;
        while (i < limit && text[i] != u'\\' && !text[i].isSpace())
            ++i;
        value = text.mid(valueStart, i - valueStart);
    }
    // Example "\Pau=500\": the name is Pau, the value is 500 and the closing backslash is at at +
    // 8, so the length is 9.
    if (i >= limit || text[i] != u'\\')
        return std::nullopt;

    Tag tag{i + 1 - at, std::nullopt};
    bool numeric = false;
    // An empty, non-numeric or negative value leaves `step` empty. The tag is still cut from the
    // text but changes nothing.
    const int number = value.toInt(&numeric);
    auto valued = [&](SpeechStep::Kind kind) {
        if (numeric && number >= 0)
            tag.step = SpeechStep{kind, 0, 0, number};
    };
    if (name.compare(u"Pau", Qt::CaseInsensitive) == 0)
        valued(SpeechStep::Kind::Pause);
    else if (name.compare(u"Spd", Qt::CaseInsensitive) == 0)
        valued(SpeechStep::Kind::Speed);
    else if (name.compare(u"Pit", Qt::CaseInsensitive) == 0)
        valued(SpeechStep::Kind::Pitch);
    else if (name.compare(u"Vol", Qt::CaseInsensitive) == 0)
        valued(SpeechStep::Kind::Volume);
    else if (name.compare(u"Rst", Qt::CaseInsensitive) == 0 && value.isEmpty())
        tag.step = SpeechStep{SpeechStep::Kind::Reset, 0, 0, 0};
    return tag;
}

bool EndsSentence(QChar c) {
    return c == u'.' || c == u'!' || c == u'?' || c == u';' || c == u':';
}

// Where to cut a run of `length` characters starting at `start`, at most
// kMaxRun long: after a line break or a sentence end in its second half,
// else after a space, else anywhere outside a surrogate pair.
qsizetype CutLength(const QString& text, qsizetype start, qsizetype length) {
    using SpeechScript::kMaxRun;
    if (length <= kMaxRun)
        return length;
    qsizetype space = 0;
    // The loop walks backward from kMaxRun to just past half, so the latest break wins. A line
    // break or a space after a sentence end returns at once, and the latest plain space is kept as
    // the fallback.
    for (qsizetype n = kMaxRun; n > kMaxRun / 2; --n) {
        const QChar before = text[start + n - 1];
        if (before == u'\n' || (before.isSpace() && EndsSentence(text[start + n - 2])))
            return n;
        if (space == 0 && before.isSpace())
            space = n;
    }
    if (space > 0)
        return space;
    qsizetype n = kMaxRun;
    // Here length > kMaxRun, so `text[start + n]` exists. A cut before a low surrogate would split
    // a pair, so the cut moves back one unit.
    if (text[start + n].isLowSurrogate())
        --n;
    return n;
}

void AddText(std::vector<SpeechStep>& steps, const QString& text, qsizetype start, qsizetype end) {
    while (start < end) {
        // Each step is at most kMaxRun long, and an empty range adds nothing.
        const qsizetype n = CutLength(text, start, end - start);
        steps.push_back(SpeechStep{SpeechStep::Kind::Text, start, n, 0});
        start += n;
    }
}

} // namespace

namespace SpeechScript {

std::vector<SpeechStep> Parse(const QString& text) {
    std::vector<SpeechStep> steps;
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'\\') {
            ++i;
            continue;
        }
        const std::optional<Tag> tag = ReadTag(text, i);
        // A backslash that opens no tag stays part of the current run.
        if (!tag) {
            ++i;
            continue;
        }
        // The run ends at every tag, known or not, so text on the two sides of a dropped tag
        // becomes separate steps.
        AddText(steps, text, runStart, i);
        if (tag->step)
            steps.push_back(*tag->step);
        i += tag->length;
        runStart = i;
    }
    // Text after the last tag; an empty text yields no steps.
    AddText(steps, text, runStart, text.size());
    return steps;
}

} // namespace SpeechScript
