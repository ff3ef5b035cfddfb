// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speech/SpeechEngine.h"
#include "platform/speech/engine/SampleQueue.h"

#include <functional>

// Turns what an output has taken from the queue into events: audio start at
// the first sample after silence, a word when its first sample is handed on,
// audio stop when everything queued has been. Runs on the output's thread;
// `post` must hand the event over to the owner's thread.
class PlaybackReporter {
public:
    PlaybackReporter(int sampleRate, std::function<void(const SpeechEvent&)> post);
    void Report(const StreamRead& read);
    // The output can take no more sound; whatever it held is not heard.
    void Lost(AudioLoss loss);

private:
    qint64 Milliseconds(qint64 sample) const;

    int m_sampleRate;
    std::function<void(const SpeechEvent&)> m_post;
    bool m_playing = false;
    quint64 m_generation = 0;
};
