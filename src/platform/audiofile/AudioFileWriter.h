// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audiofile/AudioFileSink.h"

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

// A sound file written through libsndfile, as the samples come. Opus takes
// only a few sample rates, so for it the sound is resampled on the way
// (libsamplerate) to the nearest one above the engine's.
class AudioFileWriter final : public AudioFileSink {
public:
    AudioFileWriter(QString path, AudioKind kind, AudioFileTags tags);
    ~AudioFileWriter() override;
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    static std::unique_ptr<AudioFileSink> Open(const QString& path, AudioKind kind,
                                               const AudioFileTags& tags);

    bool Begin(int sampleRate) override;
    void Write(const int16_t* samples, qsizetype count) override;
    QString Error() const override;
    bool Finish() override;

    // The rate the file is written at for sound made at `sampleRate`.
    static int FileRate(AudioKind kind, int sampleRate);

private:
    struct Encoder;
    void Fail(const QString& reason);
    void Resample(const int16_t* samples, qsizetype count, bool last);

    QString m_path;
    AudioKind m_kind;
    AudioFileTags m_tags;
    std::unique_ptr<Encoder> m_encoder;
    mutable std::mutex m_mutex;
    QString m_error;
};
