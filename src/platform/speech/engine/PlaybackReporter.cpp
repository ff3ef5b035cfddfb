// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/PlaybackReporter.h"

PlaybackReporter::PlaybackReporter(int sampleRate, std::function<void(const SpeechEvent&)> post)
    : m_sampleRate(sampleRate), m_post(std::move(post)) {}

// Integer milliseconds: at 22050 Hz, sample 33075 gives 1500. A non-positive rate gives 0 rather
// than dividing by zero.
qint64 PlaybackReporter::Milliseconds(qint64 sample) const {
    return m_sampleRate > 0 ? sample * 1000 / m_sampleRate : 0;
}

void PlaybackReporter::Report(const StreamRead& read) {
    // A new generation means the queue was cleared. Playing is reset, so the new sound reports its
    // own AudioStart.
    if (read.generation != m_generation) {
        m_generation = read.generation;
        m_playing = false;
    }
    if (read.samples > 0 && !m_playing) {
        m_playing = true;
        // The start is the first sample of this read. Example: position 4410 with 441 samples
        // gives sample 3969, which is 180 ms at 22050 Hz.
        m_post(SpeechEvent{SpeechEvent::Kind::AudioStart,
                           Milliseconds(read.position - read.samples), 0, read.generation,
                           AudioLoss::Gone});
    }
    for (const StreamMark& mark : read.marks) {
        if (mark.kind == StreamMark::Kind::Word) {
            m_post(SpeechEvent{SpeechEvent::Kind::Word, Milliseconds(mark.sample), mark.offset,
                               read.generation, AudioLoss::Gone});
        } else if (mark.kind == StreamMark::Kind::Language ||
                   mark.kind == StreamMark::Kind::Unspeakable) {
            m_post(SpeechEvent{mark.kind == StreamMark::Kind::Language
                                   ? SpeechEvent::Kind::Language
                                   : SpeechEvent::Kind::Unspeakable,
                               Milliseconds(mark.sample), mark.offset, read.generation,
                               AudioLoss::Gone, mark.language});
        } else if (m_playing) {
            m_playing = false;
            m_post(SpeechEvent{SpeechEvent::Kind::AudioStop, Milliseconds(mark.sample), 0,
                               read.generation, AudioLoss::Gone});
        }
    }
}

void PlaybackReporter::Lost(AudioLoss loss) {
    // Cleared, so sound after the loss is reported with a fresh AudioStart; the event carries the
    // last generation seen.
    m_playing = false;
    m_post(SpeechEvent{SpeechEvent::Kind::Lost, 0, 0, m_generation, loss});
}
