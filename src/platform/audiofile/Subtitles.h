// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audiofile/AudioKinds.h"

#include <QString>
#include <QtGlobal>
#include <vector>

class QIODevice;

// A stretch of the spoken text shown as one subtitle: a sentence, or a part
// of a long one. `start` and `end` are character offsets into the text.
struct Cue {
    qsizetype start;
    qsizetype end;
};

namespace Cues {
// The text's cues in order: one a sentence (ended by . ! ? or … before a
// space, or by a line break), a sentence longer than `width` characters
// split between words into near-equal parts of at most `width` (at a comma
// when one falls near). Stretches with no letter or digit are left out.
std::vector<Cue> Split(const QString& text, int width = 80);
// The cue's words as shown: spaces and line breaks run together into one space.
QString Text(const QString& text, const Cue& cue);
} // namespace Cues

// Writes the subtitles of a reading as its words are heard: a cue starts at
// the moment its first word is heard and lasts until the next one starts (the
// last until the sound ends). Each cue is written when it ends, so only the
// cue positions are held.
class SubtitleWriter {
public:
    SubtitleWriter(SubtitleKind kind, const QString& text, const QString& title, QIODevice& out);
    // The word starting at `offset` of the text is heard at `ms` into the sound.
    void Word(qint64 ms, qsizetype offset);
    // The sound ends at `ms`.
    void Finish(qint64 ms);
    // False once a write has failed.
    bool Ok() const { return m_ok; }

    // "01:02:03,456" (SRT), "01:02:03.456" (WebVTT), "62:03.45" (LRC).
    static QString Time(SubtitleKind kind, qint64 ms);

private:
    void Put(const QString& line);
    void Emit(qint64 endMs);

    SubtitleKind m_kind;
    const QString& m_text;
    QIODevice& m_out;
    std::vector<Cue> m_cues;
    size_t m_from = 0;     // no word before this cue is heard any more
    qsizetype m_open = -1; // the cue being heard
    qint64 m_openMs = 0;
    int m_written = 0;
    bool m_ok = true;
};
