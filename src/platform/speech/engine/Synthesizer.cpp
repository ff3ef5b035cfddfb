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
    m_languages.Begin(job.text, job.declared);
    // Whoever follows the words hears of the languages too: those declared
    // without a voice first, then each language as its voice takes over.
    QString marked;
    const auto markLanguage = [&](const SpeechStep& part) {
        const QString language = m_languages.LanguageAt(part.start);
        if (!job.words || language == marked)
            return true;
        marked = language;
        return m_queue.AddMark(StreamMark{StreamMark::Kind::Language, m_queue.WritePosition(),
                                          int(part.start), language},
                               job.generation);
    };
    bool ok = true;
    for (const QString& language : job.words ? m_languages.Unspeakable() : QStringList())
        ok = ok && m_queue.AddMark(StreamMark{StreamMark::Kind::Unspeakable,
                                              m_queue.WritePosition(), 0, language},
                                   job.generation);
    const std::vector<SpeechStep> steps = SpeechScript::Parse(job.text);
    const int rate = Espeak::SampleRate();
    for (size_t i = 0; ok && i < steps.size(); ++i) {
        const SpeechStep& step = steps[i];
        switch (step.kind) {
        case SpeechStep::Kind::Text:
            ok = m_languages.Speak(
                step, i + 1 == steps.size(),
                [this] {
                    espeak_SetParameter(espeakRATE, m_speed, 0);
                    espeak_SetParameter(espeakPITCH, m_mode.EnginePitch(m_pitch), 0);
                    espeak_SetParameter(espeakVOLUME, m_volume, 0);
                },
                [&](const SpeechStep& part, bool last) {
                    return markLanguage(part) && SpeakRun(job, part, last);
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
    }
    espeak_SetSynthCallback(nullptr);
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
