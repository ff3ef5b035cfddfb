// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speech/engine/LanguageSwitch.h"
#include "platform/speech/engine/SpeechScript.h"
#include "platform/speech/synthesis/SynthesisWorker.h"

#include <QString>
#include <espeak-ng/speak_lib.h>

class SampleQueue;
struct VoiceMode;

// Speaks queued texts in order on its own thread with espeak-ng, writing the
// samples and word marks into a SampleQueue. Synthesis runs clause by clause
// and waits whenever the queue is full; a long text is prepared (its tags
// read, its languages found) a part at a time, the first part short, so the
// first sound comes after the first lines whatever the text's length.
class Synthesizer {
public:
    Synthesizer(SampleQueue& queue, const VoiceMode& mode, int speed, int pitch);
    ~Synthesizer();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    // Queues a text for the queue's present generation; without `words` it
    // is spoken with no word marks (nobody listens to them).
    void Speak(const QString& text, bool words = true) {
        m_worker.Speak(text, words, m_languages.TakeDeclared());
    }
    // Drops the texts not yet begun; the queue's Clear() stops the one being
    // spoken.
    void Discard() { m_worker.Discard(); }
    // New speed (wpm) and pitch (Hz) for what is synthesised from now on.
    void SetSpeed(int wpm) { m_worker.SetSpeed(wpm); }
    void SetPitch(int hertz) { m_worker.SetPitch(hertz); }
    // Which voice speaks each language of the texts.
    LanguageSwitch& Languages() { return m_languages; }

    struct Context; // the synthesis in progress, seen by the engine callback
    static bool Callback(Context& context, short* wav, int count, espeak_EVENT* events);

private:
    using Job = SynthesisJob;
    void SpeakJob(const Job& job);
    // What a job's parts have told of its languages so far.
    struct PartMarks {
        QString language;
        QStringList unspeakable;
    };
    bool SpeakPart(const Job& job, qsizetype from, qsizetype to, PartMarks& marks);
    bool SpeakRun(const Job& job, const SpeechStep& step, bool last);
    void ApplyVoice();
    void ApplyLiveChanges();

    SampleQueue& m_queue;
    const VoiceMode& m_mode;
    LanguageSwitch m_languages{m_mode};

    // Values in effect on the synthesis thread (tags change them).
    int m_speed;
    int m_pitch;
    int m_volume = 100;

    // Last: its thread starts after the members above and stops before them.
    SynthesisWorker m_worker;
};
