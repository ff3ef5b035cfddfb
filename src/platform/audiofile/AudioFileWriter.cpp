// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audiofile/AudioFileWriter.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <samplerate.h>
#include <sndfile.h>
#include <unistd.h>

namespace {

// Speech in MP3: a constant 48 kbit/s for mono speech at the engine's
// 22 kHz, which keeps sibilants clear at about a sixth of the size of WAV.
constexpr double kMp3Kbps = 48;
// libsndfile's MPEG-2 layer III bitrates run from 160 kbit/s (level 0) down
// to 8 kbit/s (level 1).
constexpr double kMp3HighKbps = 160;
constexpr double kMp3LowKbps = 8;
// Opus at level 0.9 (libsndfile's scale): about 31 kbit/s for the voices'
// 24 kHz mono, clear speech at a tenth of the size of WAV.
constexpr double kOpusLevel = 0.9;
// Vorbis at level 0.7 (libsndfile's scale): about 46 kbit/s for speech,
// against 53 kbit/s at the library's default.
constexpr double kVorbisLevel = 0.7;

// These are the rates an Opus stream can run at, in rising order; FileRate takes the first one
// that is at least the engine's rate.
constexpr int kOpusRates[] = {8000, 12000, 16000, 24000, 48000};

// Gives libsndfile's container and encoding for each kind; a kind not listed yields 0. Begin
// passes the result to sf_format_check before opening anything.
int Format(AudioKind kind) {
    switch (kind) {
    case AudioKind::Wav:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioKind::Flac:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioKind::Vorbis:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioKind::Opus:
        return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case AudioKind::Mp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

// An ID3v2.3 text frame, in UTF-16 with its byte order mark.
QByteArray Id3Frame(const char* id, const QString& text) {
    // After the three leading bytes, each UTF-16 code unit of the text is appended low byte first.
    // A character outside the Basic Multilingual Plane goes as its two surrogates.
    QByteArray body("\x01\xff\xfe", 3);
    for (const QChar c : text) {
        body.append(char(c.unicode() & 0xff));
        body.append(char(c.unicode() >> 8));
    }
    QByteArray frame(id, 4);
    // The size counts the body only and is written in four plain bytes, most significant first;
    // two zero bytes follow it.
    const auto size = quint32(body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.append(char((size >> shift) & 0xff));
    frame.append("\0\0", 2);
    return frame + body;
}

// libsndfile writes no tags into MP3 files: the title goes into an ID3v2
// tag before the sound, which players and taggers read.
QByteArray Id3Tag(const AudioFileTags& tags) {
    // The software frame is always written. A title frame goes in front of it only when there is a
    // title.
    QByteArray frames = Id3Frame("TSSE", QStringLiteral("Parlavo 2000"));
    if (!tags.title.isEmpty())
        frames = Id3Frame("TIT2", tags.title) + frames;
    QByteArray tag("ID3\x03\0\0", 6);
    const auto size = quint32(frames.size());
    // The tag size is written as four bytes of seven bits each, high part first, so no size byte
    // has its top bit set. For example, 300 bytes of frames give 0, 0, 2, 44, because 2 × 128 + 44
    // = 300.
    for (int shift = 21; shift >= 0; shift -= 7) // seven bits a byte
        tag.append(char((size >> shift) & 0x7f));
    return tag + frames;
}

// Writes the whole array, carrying on after a partial write and retrying a write interrupted by a
// signal. Any other error, or a write of zero bytes, returns false.
bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString Reason(const char* text) {
    return QString::fromLocal8Bit(text);
}

} // namespace

// Holds everything open for one file: the libsndfile handle and, only when the file's rate differs
// from the engine's, a resampler with its ratio and float buffers. The destructor frees the
// resampler and closes a handle that is still open.
struct AudioFileWriter::Encoder {
    SNDFILE* file = nullptr;
    SRC_STATE* resampler = nullptr;
    double ratio = 1;
    std::vector<float> in;
    std::vector<float> out;
    ~Encoder() {
        if (resampler)
            src_delete(resampler);
        if (file)
            sf_close(file);
    }
};

AudioFileWriter::AudioFileWriter(QString path, AudioKind kind, AudioFileTags tags)
    : m_path(std::move(path)), m_kind(kind), m_tags(std::move(tags)) {}

AudioFileWriter::~AudioFileWriter() = default;

// Has the AudioFileOpener signature. It only builds the writer; the file is opened in Begin.
std::unique_ptr<AudioFileSink> AudioFileWriter::Open(const QString& path, AudioKind kind,
                                                     const AudioFileTags& tags) {
    return std::make_unique<AudioFileWriter>(path, kind, tags);
}

// Opus takes the smallest listed rate at or above the engine's: 22050 Hz becomes 24000, and
// anything above 48000 becomes 48000. Every other kind keeps the engine's rate.
int AudioFileWriter::FileRate(AudioKind kind, int sampleRate) {
    if (kind != AudioKind::Opus)
        return sampleRate;
    for (const int rate : kOpusRates) {
        if (rate >= sampleRate)
            return rate;
    }
    return 48000;
}

// Only the first reason is kept. The mutex lets Error be read on another thread while the engine's
// thread records a failure.
void AudioFileWriter::Fail(const QString& reason) {
    std::lock_guard lock(m_mutex);
    if (m_error.isEmpty())
        m_error = reason;
}

QString AudioFileWriter::Error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

// Opens the existing file at m_path and truncates it; there is no O_CREAT, so the file must
// already exist. The descriptor goes to libsndfile, which closes it with the file, and the
// quality, tags and, when needed, a resampler are set. Each failure is recorded with Fail and
// returns false. m_encoder is set only once every step has succeeded, so Write ignores samples
// after a failed Begin.
bool AudioFileWriter::Begin(int sampleRate) {
    auto encoder = std::make_unique<Encoder>();
    SF_INFO info{};
    info.samplerate = FileRate(m_kind, sampleRate);
    info.channels = 1;
    info.format = Format(m_kind);
    if (!sf_format_check(&info)) {
        Fail(QStringLiteral("this kind of sound file cannot be written"));
        return false;
    }
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        Fail(Reason(std::strerror(errno)));
        return false;
    }
    // libsndfile writes the sound from where the descriptor stands.
    if (m_kind == AudioKind::Mp3 && !WriteAll(fd, Id3Tag(m_tags))) {
        Fail(Reason(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    encoder->file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!encoder->file) {
        Fail(Reason(sf_strerror(nullptr)));
        return false;
    }
    SNDFILE* file = encoder->file;
    if (m_kind == AudioKind::Mp3) {
        int mode = SF_BITRATE_MODE_CONSTANT;
        sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        // This maps 48 kbit/s onto libsndfile's scale between 160 and 8 kbit/s: (160 − 48) / (160
        // − 8) = 112 / 152 ≈ 0.737.
        double level = (kMp3HighKbps - kMp3Kbps) / (kMp3HighKbps - kMp3LowKbps);
        sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    } else if (m_kind == AudioKind::Opus) {
        double level = kOpusLevel;
        sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    } else if (m_kind == AudioKind::Vorbis) {
        double level = kVorbisLevel;
        sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    }
    if (!m_tags.title.isEmpty())
        sf_set_string(file, SF_STR_TITLE, m_tags.title.toUtf8().constData());
    sf_set_string(file, SF_STR_SOFTWARE, "Parlavo 2000");
    // A rate changed by FileRate needs resampling. For example, 22050 Hz into a 24000 Hz Opus file
    // gives a ratio of 24000 / 22050 ≈ 1.088 output frames for each input frame.
    if (info.samplerate != sampleRate) {
        int error = 0;
        encoder->resampler = src_new(SRC_SINC_FASTEST, 1, &error);
        if (!encoder->resampler) {
            Fail(Reason(src_strerror(error)));
            return false;
        }
        encoder->ratio = double(info.samplerate) / sampleRate;
    }
    m_encoder = std::move(encoder);
    return true;
}

// Converts the 16-bit samples to float, feeds them to the resampler and writes each batch of
// output frames to the file. The output buffer holds count × ratio frames plus 256 more. The first
// failure, whether from the resampler or from the write, is recorded and ends the call.
void AudioFileWriter::Resample(const int16_t* samples, qsizetype count, bool last) {
    Encoder& e = *m_encoder;
    e.in.resize(size_t(count));
    if (count > 0)
        src_short_to_float_array(samples, e.in.data(), int(count));
    e.out.resize(size_t(double(count) * e.ratio) + 256);
    SRC_DATA data{};
    data.data_in = e.in.data();
    data.input_frames = long(count);
    data.src_ratio = e.ratio;
    data.end_of_input = last ? 1 : 0;
    for (;;) {
        data.data_out = e.out.data();
        data.output_frames = long(e.out.size());
        if (const int error = src_process(e.resampler, &data); error != 0) {
            Fail(Reason(src_strerror(error)));
            return;
        }
        if (data.output_frames_gen > 0 &&
            sf_writef_float(e.file, e.out.data(), data.output_frames_gen) !=
                data.output_frames_gen) {
            Fail(Reason(sf_strerror(e.file)));
            return;
        }
        // Moves past the input the resampler used, so that the next pass feeds only what is left.
        data.data_in += data.input_frames_used;
        data.input_frames -= data.input_frames_used;
        // At the end the resampler gives what it holds over several calls.
        if (data.input_frames == 0 && (!last || data.output_frames_gen == 0))
            return;
    }
}

// Once any failure is recorded, samples are dropped, so the sink keeps its first error and writes
// nothing more. Samples that arrive before a successful Begin are dropped too.
void AudioFileWriter::Write(const int16_t* samples, qsizetype count) {
    if (!m_encoder || !Error().isEmpty())
        return;
    if (m_encoder->resampler) {
        Resample(samples, count, false);
        return;
    }
    if (sf_write_short(m_encoder->file, samples, count) != count)
        Fail(Reason(sf_strerror(m_encoder->file)));
}

// Flushes what the resampler still holds, syncs the file, checks libsndfile's error state and
// closes the file, recording each failure with Fail. The encoder is released either way, and the
// result is true only when no error was ever recorded, including one from an earlier Write.
bool AudioFileWriter::Finish() {
    if (!m_encoder) {
        Fail(QStringLiteral("the sound file was never opened"));
        return false;
    }
    if (m_encoder->resampler && Error().isEmpty())
        Resample(nullptr, 0, true);
    // The handle is taken out of the encoder so that its destructor does not close it a second
    // time after the sf_close below.
    SNDFILE* file = std::exchange(m_encoder->file, nullptr);
    // The encoders write their last blocks and the header's sizes here.
    sf_write_sync(file);
    const int error = sf_error(file);
    if (error != SF_ERR_NO_ERROR)
        Fail(Reason(sf_error_number(error)));
    if (const int closed = sf_close(file); closed != 0)
        Fail(Reason(sf_error_number(closed)));
    m_encoder.reset();
    return Error().isEmpty();
}
