// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/Synthesizer.h"

#include "platform/speech/VoiceModes.h"
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/SampleQueue.h"
#include "platform/speech/engine/SynthesisHooks.h"
#include "platform/speech/synthesis/SpeechWords.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>

struct Synthesizer::Context {
    Synthesizer* synth;
    quint64 generation;
    qint64 base;                                   // stream position of the run's first sample
    qsizetype start;                               // the run's first character in the spoken text
    qsizetype length;                              // the run's length in UTF-16 units
    const std::vector<qsizetype>* codePointStarts; // UTF-16 index of each code point
    const QString* text;                           // the whole spoken text
    bool words;                                    // word marks wanted
    qsizetype lastWord = -1;                       // offset of the last word reported
    qint64 lastSample = 0;
    bool aborted = false;
};

namespace {

thread_local Synthesizer::Context* t_context = nullptr;

bool EndsClause(const QString& text, const SpeechStep& step) {
    for (qsizetype i = step.start + step.length - 1; i >= step.start; --i) {
        const QChar c = text[i];
        if (c.isSpace())
            continue;
        return c == u'.' || c == u'!' || c == u'?' || c == u';' || c == u':' || c == u',';
    }
    return false;
}

using SpeechWords::BreaksWord;

// Starts of the spoken words (holding a letter or digit) lying wholly
// between the word at `from` and the one at `to`.
std::vector<qsizetype> SkippedWords(const QString& text, qsizetype from, qsizetype to) {
    std::vector<qsizetype> starts;
    qsizetype i = from;
    while (i < to && !BreaksWord(text[i]))
        ++i;
    while (i < to) {
        while (i < to && BreaksWord(text[i]))
            ++i;
        const qsizetype start = i;
        bool spoken = false;
        while (i < to && !BreaksWord(text[i])) {
            spoken = spoken || text[i].isLetterOrNumber();
            ++i;
        }
        if (i < to && spoken) // the word holding `to` is not passed over
            starts.push_back(start);
    }
    return starts;
}

// The start of the word the engine speaks at `at`. The engine speaks a
// number, an amount or a date as several words, placed on characters inside
// it ("1,234.56" at the "1", the "2", the "3"...), and some characters (an
// emoji) as several words, the later ones placed on the white space after
// them: each belongs to the word holding it, or else to the word before it.
// Returns -1 when the run holds no word before `at`.
qsizetype WordStartAt(const QString& text, qsizetype runStart, qsizetype at) {
    while (at >= runStart && BreaksWord(text[at]))
        --at;
    if (at < runStart)
        return -1;
    while (at > runStart && !BreaksWord(text[at - 1]))
        --at;
    return at;
}

bool EndsParagraph(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// The first part of a text is this long or a little longer, the later ones
// this long: enough to speak while the next is prepared.
constexpr qsizetype kFirstPart = 300;
constexpr qsizetype kLaterPart = qsizetype{64} * 1024;

// Where the part of `text` starting at `from` ends: after a paragraph end at
// least `least` characters on, one closing a sentence if there is one
// within as many characters again (the engine pauses there anyway), else the
// first. The text's end when no paragraph ends after `least`. Languages are
// found paragraph by paragraph, so a part ending with a paragraph has the
// plan it would have in the whole text.
qsizetype PartEnd(const QString& text, qsizetype from, qsizetype least) {
    const qsizetype size = text.size();
    if (size - from <= least * 2)
        return size;
    qsizetype first = -1;
    for (qsizetype i = from + least; i < size && i < from + least * 2; ++i) {
        if (!EndsParagraph(text[i]))
            continue;
        if (first < 0)
            first = i + 1;
        qsizetype j = i - 1;
        while (j > from && text[j].isSpace())
            --j;
        const QChar c = text[j];
        if (c == u'.' || c == u'!' || c == u'?' || c == u';' || c == u':')
            return i + 1;
    }
    if (first >= 0)
        return first;
    for (qsizetype i = from + least * 2; i < size; ++i)
        if (EndsParagraph(text[i]))
            return i + 1;
    return size;
}

int OnSynth(short* wav, int count, espeak_EVENT* events) {
    Synthesizer::Context* context = t_context;
    if (!context || context->aborted)
        return 1;
    return Synthesizer::Callback(*context, wav, count, events) ? 0 : 1;
}

} // namespace

bool Synthesizer::Callback(Context& context, short* wav, int count, espeak_EVENT* events) {
    Synthesizer& self = *context.synth;
    for (espeak_EVENT* e = context.words ? events : nullptr;
         e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD || e->length <= 0 || e->text_position <= 0)
            continue;
        qsizetype index = e->text_position - 1;
        if (context.codePointStarts->empty())
            continue;
        index = std::min<qsizetype>(index, qsizetype(context.codePointStarts->size()) - 1);
        index = (*context.codePointStarts)[size_t(index)];
        index = std::min(index, context.length - 1);
        const qsizetype offset = WordStartAt(*context.text, context.start, context.start + index);
        if (offset < 0)
            continue;
        const qint64 sample = context.base + e->sample;
        if (offset <= context.lastWord)
            continue;
        bool ok = true;
        if (context.lastWord >= 0) {
            // The engine speaks some word pairs ("from the") as one: the words
            // it passed over get their share of the time up to this one.
            for (qsizetype skipped : SkippedWords(*context.text, context.lastWord, offset)) {
                const qint64 at = context.lastSample + (sample - context.lastSample) *
                                                           (skipped - context.lastWord) /
                                                           (offset - context.lastWord);
                ok =
                    ok && self.m_queue.AddMark(StreamMark{StreamMark::Kind::Word, at, int(skipped)},
                                               context.generation);
            }
        }
        ok = ok && self.m_queue.AddMark(StreamMark{StreamMark::Kind::Word, sample, int(offset)},
                                        context.generation);
        if (!ok) {
            context.aborted = true;
            return false;
        }
        context.lastWord = offset;
        context.lastSample = sample;
    }
    if (wav && count > 0 && !self.m_queue.Push(wav, count, context.generation)) {
        context.aborted = true;
        return false;
    }
    self.ApplyLiveChanges();
    return true;
}

Synthesizer::Synthesizer(SampleQueue& queue, const VoiceMode& mode, int speed, int pitch)
    : m_queue(queue), m_mode(mode), m_speed(speed), m_pitch(pitch),
      m_worker(SampleQueueHooks(queue, [this](const Job& job) { SpeakJob(job); }), speed, pitch) {}

Synthesizer::~Synthesizer() = default;

void Synthesizer::ApplyVoice() {
    Espeak::SetVoice(m_mode.espeakVoice);
    m_worker.Settle();
    m_speed = m_mode.ClampSpeed(m_worker.LiveSpeed());
    m_pitch = m_mode.ClampPitch(m_worker.LivePitch());
    m_volume = 100;
    espeak_SetParameter(espeakRATE, m_speed, 0);
    espeak_SetParameter(espeakPITCH, m_mode.EnginePitch(m_pitch), 0);
    espeak_SetParameter(espeakVOLUME, m_volume, 0);
}

void Synthesizer::ApplyLiveChanges() {
    if (!m_worker.TakeLiveChange())
        return;
    const int speed = m_mode.ClampSpeed(m_worker.LiveSpeed());
    const int pitch = m_mode.ClampPitch(m_worker.LivePitch());
    if (speed != m_speed) {
        m_speed = speed;
        espeak_SetParameter(espeakRATE, m_speed, 0);
    }
    if (pitch != m_pitch) {
        m_pitch = pitch;
        espeak_SetParameter(espeakPITCH, m_mode.EnginePitch(m_pitch), 0);
    }
}

void Synthesizer::SpeakJob(const Job& job) {
    std::lock_guard engine(Espeak::Lock());
    espeak_SetSynthCallback(OnSynth);
    ApplyVoice();
    // Whoever follows the words hears of the languages too: those declared
    // without a voice first, then each language as its voice takes over.
    qsizetype from = 0;
    while (from < job.text.size()) {
        const qsizetype to = PartEnd(job.text, from, from == 0 ? kFirstPart : kLaterPart);
        if (!SpeakPart(job, from, to))
            break;
        from = to;
    }
    espeak_SetSynthCallback(nullptr);
}

// Speaks the part [from, to) of the job's text; the tags' values and the
// languages already told carry over from the part before.
bool Synthesizer::SpeakPart(const Job& job, qsizetype from, qsizetype to) {
    m_languages.Begin(job.text, from, to, job.declared);
    if (!m_languages.MarkUnspeakable(m_queue, job))
        return false;
    bool ok = true;
    std::vector<SpeechStep> steps = SpeechScript::Parse(job.text.mid(from, to - from));
    const bool lastPart = to == job.text.size();
    const int rate = Espeak::SampleRate();
    for (size_t i = 0; i < steps.size(); ++i) {
        SpeechStep& step = steps[i];
        step.start += from;
        switch (step.kind) {
        case SpeechStep::Kind::Text:
            ok = m_languages.Speak(
                step, lastPart && i + 1 == steps.size(),
                [this] {
                    espeak_SetParameter(espeakRATE, m_speed, 0);
                    espeak_SetParameter(espeakPITCH, m_mode.EnginePitch(m_pitch), 0);
                    espeak_SetParameter(espeakVOLUME, m_volume, 0);
                },
                [&](const SpeechStep& part, bool last) {
                    return m_languages.MarkLanguage(m_queue, job, part.start,
                                                    m_languages.LanguageAt(part.start)) &&
                           SpeakRun(job, part, last);
                });
            break;
        case SpeechStep::Kind::Pause:
            ok = m_queue.PushSilence(qint64(std::min(step.value, 60000)) * rate / 1000,
                                     job.generation);
            break;
        case SpeechStep::Kind::Speed:
            m_speed = m_mode.ClampSpeed(step.value);
            espeak_SetParameter(espeakRATE, m_speed, 0);
            break;
        case SpeechStep::Kind::Pitch:
            m_pitch = m_mode.ClampPitch(step.value);
            espeak_SetParameter(espeakPITCH, m_mode.EnginePitch(m_pitch), 0);
            break;
        case SpeechStep::Kind::Volume:
            m_volume = int(qint64(std::min(step.value, 65535)) * 100 / 65535);
            espeak_SetParameter(espeakVOLUME, m_volume, 0);
            break;
        case SpeechStep::Kind::Reset:
            ApplyVoice();
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool Synthesizer::SpeakRun(const Job& job, const SpeechStep& step, bool last) {
    const QString& text = job.text;
    const quint64 generation = job.generation;
    std::vector<qsizetype> codePointStarts;
    const QByteArray utf8 =
        SpeechWords::EngineText(text.mid(step.start, step.length), codePointStarts).toUtf8();
    const bool endPause = last || EndsClause(text, step);
    Context context{this,       generation,  m_queue.WritePosition(),
                    step.start, step.length, &codePointStarts,
                    &text,      job.words};
    t_context = &context;
    const unsigned flags = espeakCHARS_UTF8 | (endPause ? espeakENDPAUSE : 0);
    espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, flags, nullptr,
                 nullptr);
    t_context = nullptr;

    return !context.aborted && m_queue.Generation() == generation && !m_queue.Closed();
}
