// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speech/engine/EngineSession.h"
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
class Synthesizer final : public SessionSynthesizer {
public:
    Synthesizer(SampleQueue& queue, const VoiceMode& mode, int speed, int pitch);
    ~Synthesizer() override;
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    SynthesisWorker& Worker() override { return m_worker; }
    LanguageSwitch& Languages() override { return m_languages; }

    struct Context; // the synthesis in progress, seen by the engine callback
    static bool Callback(Context& context, short* wav, int count, espeak_EVENT* events);

private:
    using Job = SynthesisJob;
    void SpeakJob(const Job& job);
    bool SpeakPart(const Job& job, qsizetype from, qsizetype to);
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
