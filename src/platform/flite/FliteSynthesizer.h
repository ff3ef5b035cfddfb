// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/flite/FliteText.h"
#include "platform/speech/engine/EngineSession.h"
#include "platform/speech/engine/LanguageSwitch.h"
#include "platform/speech/engine/SpeechScript.h"
#include "platform/speech/synthesis/SynthesisWorker.h"

#include <QString>

class SampleQueue;
struct NaturalVoice;
struct VoiceMode;

// Speaks queued texts in order on its own thread with a natural voice,
// utterance by utterance, writing the samples and the word marks (the sample
// where each word's first sound starts, from the utterance's own segment
// timings) into a SampleQueue at 16 kHz. It waits whenever the queue is
// full, so a long text never sits in memory as sound. The natural voices
// speak English: stretches in another language are spoken by espeak-ng with
// that language's voice, and words the voice has no letters for with the
// mode's compact voice.
class FliteSynthesizer final : public SessionSynthesizer {
public:
    // `ownSpeed`: the speed that is the voice's own pace (0: the voice's).
    FliteSynthesizer(SampleQueue& queue, const VoiceMode& mode, const NaturalVoice& voice,
                     int speed, int pitch, int ownSpeed);
    ~FliteSynthesizer() override;
    FliteSynthesizer(const FliteSynthesizer&) = delete;
    FliteSynthesizer& operator=(const FliteSynthesizer&) = delete;

    SynthesisWorker& Worker() override { return m_worker; }
    LanguageSwitch& Languages() override { return m_languages; }

    using Job = SynthesisJob;

private:
    void SpeakJob(const Job& job);
    bool SpeakRun(const Job& job, const SpeechStep& step);
    bool SpeakNatural(const Job& job, const FliteUtterance& utterance);
    // `language` empty: the mode's own compact voice.
    bool SpeakForeign(const Job& job, const FliteUtterance& utterance, const QString& language);
    void ApplyLiveChanges();
    bool Current(const Job& job) const;

    SampleQueue& m_queue;
    const VoiceMode& m_mode;
    const NaturalVoice& m_voice;
    const int m_ownSpeed;
    LanguageSwitch m_languages{m_mode};
    // Whether the languages of the job being spoken were told (espeak-ng,
    // which knows the languages it has voices for, is there).
    bool m_planned = false;

    // In effect on the synthesis thread (tags change them).
    int m_speed;
    int m_pitch;
    double m_volume = 1.0;
    // The last word marked in the job being spoken.
    int m_lastWord = -1;

    // Last: its thread starts after the members above and stops before them.
    SynthesisWorker m_worker;
};
