// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audiofile/AudioExport.h"

#include "platform/audiofile/AudioFileModule.h"
#include "platform/audiofile/AudioFileSink.h"
#include "platform/audiofile/Subtitles.h"
#include "platform/base/DurableFile.h"
#include "platform/base/Failure.h"
#include "platform/speech/TTTS.h"

#include "platform/speech/VoiceModes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

const QString AudioExport::CancelledMessage = QStringLiteral("Saving the sound was cancelled");

namespace {

// Progress is told at most this often, in ms.
constexpr qint64 kProgressMs = 100;
// How often a failed sink is looked for while no word comes.
constexpr int kWatchMs = 200;

// The fewest bytes a second of speech takes in each kind of file: a
// reading whose sound cannot fit is refused before it starts.
qint64 LeastBytesPerSecond(AudioKind kind) {
    switch (kind) {
    case AudioKind::Wav:
        return 44100; // 16-bit mono at 22050 Hz
    case AudioKind::Flac:
        return 12000;
    case AudioKind::Vorbis:
        return 3000;
    case AudioKind::Opus:
        return 2000;
    case AudioKind::Mp3:
        return 5000; // 48 kbit/s, less what the encoder saves on silence
    }
    return 0;
}

// A WAV file's sizes are 32-bit numbers.
constexpr qint64 kWavMaxBytes = 0xffffffffLL;
// Written words are at most this long on average, with their space, so a
// reading lasts at least this long.
constexpr qint64 kMostCharsPerWord = 8;

// Refuses a save that cannot succeed: a folder that takes no new file (and
// no file to write over), a sound that cannot fit.
void CheckRoom(const AudioExportRequest& request, AudioKind kind) {
    const QFileInfo target(request.path);
    const QFileInfo folder(target.absolutePath());
    const QString full = target.absoluteFilePath();
    if (!folder.isDir() || (!folder.isWritable() && !(target.exists() && target.isWritable())))
        throw Failure(QStringLiteral("%1: the folder cannot be written")
                          .arg(Failure::CannotCreateFile(full).message()));
    const VoiceMode* mode = VoiceModes::Find(request.mode);
    const int wpm = request.speed > 0 ? request.speed : (mode ? mode->defaultSpeed : 175);
    const qint64 seconds = qint64(request.text.size()) * 60 / (qint64(wpm) * kMostCharsPerWord);
    const qint64 least = seconds * LeastBytesPerSecond(kind);
    if (kind == AudioKind::Wav && least > kWavMaxBytes)
        throw Failure(QStringLiteral("The text is too long for a WAV file (at most 4 GB, about "
                                     "%1 hours of speech): save it as Ogg, MP3, Opus or FLAC")
                          .arg(kWavMaxBytes / 44100 / 3600));
    const QStorageInfo disk(folder.absoluteFilePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && least > disk.bytesAvailable())
        throw Failure(QStringLiteral("There is no room for the sound on the disk: it needs at "
                                     "least %1 MB, and %2 MB are free")
                          .arg(least / 1000000)
                          .arg(disk.bytesAvailable() / 1000000));
}

} // namespace

AudioExport::AudioExport(QObject* parent) : QObject(parent) {
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, [this] {
        if (m_running && m_sink && !m_sink->Error().isEmpty())
            Fail(Whole(m_sink->Error()));
    });
}

AudioExport::~AudioExport() {
    Teardown(false);
}

QString AudioExport::Whole(const QString& reason) const {
    return QStringLiteral("%1: the sound could not be written whole (%2)")
        .arg(Failure::CannotCreateFile(QFileInfo(m_request.path).absoluteFilePath()).message(),
             reason);
}

void AudioExport::Start(const AudioExportRequest& request) {
    if (m_running)
        throw Failure(QStringLiteral("A sound file is being saved already"));
    const std::optional<AudioKind> kind = AudioKinds::FromPath(request.path);
    if (!kind)
        throw Failure(AudioKinds::UnsupportedMessage(request.path));
    CheckRoom(request, *kind);
    m_request = request;
    m_endMs = 0;
    m_lastProgress = -1;
    // Both files are claimed before anything is spoken, so that a folder
    // that takes no file is told at once.
    m_soundFile = DurableFile::NewSibling(request.path);
    m_running = true;
    try {
        if (request.subtitles) {
            m_subtitlePath = AudioKinds::SubtitlePath(request.path, *request.subtitles);
            m_subtitleFile = DurableFile::NewSibling(m_subtitlePath);
            m_subtitleOut = std::make_unique<QFile>(m_subtitleFile);
            if (!m_subtitleOut->open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw Failure::CannotCreateFile(QFileInfo(m_subtitlePath).absoluteFilePath());
            m_subtitles = std::make_unique<SubtitleWriter>(*request.subtitles, m_request.text,
                                                           request.title, *m_subtitleOut);
        }
        m_sink = AudioFileModule::Open(m_soundFile, *kind, AudioFileTags{request.title});
        m_tts = std::make_unique<TTTS>();
        m_tts->SetOutput(TTTS::Output::Sink);
        m_tts->SetSampleSink(m_sink.get());
        m_tts->SetModeName(request.mode);
        m_tts->SetVoices(request.compact ? TTTS::Voices::Compact : TTTS::Voices::Natural);
        m_tts->SetLanguage(request.language);
        m_tts->SetDefaultSpeed(request.defaultSpeed);
        m_tts->SetSpeed(request.speed);
        m_tts->SetPitch(request.pitch);
        m_tts->SetVolume(request.volume);
        m_tts->SetActive(true);
        if (!m_tts->Active()) {
            const QString why = m_sink->Error();
            throw Failure(why.isEmpty() ? QStringLiteral("The speech engine could not be started")
                                        : Whole(why));
        }
    } catch (...) {
        Teardown();
        throw;
    }
    connect(m_tts.get(), &TTTS::OnWordPositionEvent, this,
            [this](qint64 ms, int offset) { Word(ms, offset); });
    connect(m_tts.get(), &TTTS::OnAudioStopEvent, this, [this](qint64 ms) { Complete(ms); });
    connect(m_tts.get(), &TTTS::OnLanguageEvent, this, &AudioExport::LanguageHeard);
    m_clock.start();
    if (m_request.text.trimmed().isEmpty()) {
        // Nothing to hear: no audio stop comes, the file is made empty.
        QTimer::singleShot(0, this, [this] {
            if (m_running)
                Complete(0);
        });
        return;
    }
    m_watch.start();
    // Each stretch in the voice of the language the document declares for
    // it, as the reading has it.
    m_tts->SetDocumentLanguages(m_request.declared);
    m_tts->Speak(m_request.text);
}

void AudioExport::Word(qint64 ms, int offset) {
    if (!m_running)
        return;
    if (!m_sink->Error().isEmpty()) {
        Fail(Whole(m_sink->Error()));
        return;
    }
    if (m_subtitles)
        m_subtitles->Word(ms, offset);
    const qint64 now = m_clock.elapsed();
    if (m_lastProgress >= 0 && now - m_lastProgress < kProgressMs)
        return;
    m_lastProgress = now;
    const double done =
        m_request.text.isEmpty() ? 1 : double(offset) / double(m_request.text.size());
    const qint64 left = done > 0.01 ? qint64(double(now) * (1 - done) / done) : -1;
    emit Progress(done, left);
}

void AudioExport::Complete(qint64 endMs) {
    if (!m_running)
        return;
    m_endMs = endMs;
    // The engine's threads end here: nothing writes to the sink any more.
    StopEngine(true);
    if (!m_sink->Finish()) {
        Fail(Whole(m_sink->Error()));
        return;
    }
    if (m_subtitles) {
        m_subtitles->Finish(endMs);
        if (!m_subtitles->Ok() || !m_subtitleOut->flush()) {
            Fail(Whole(m_subtitleOut->errorString()));
            return;
        }
        m_subtitleOut->close();
    }
    try {
        // Adopt removes the file it could not place.
        const QString sound = std::exchange(m_soundFile, QString());
        DurableFile::Adopt(sound, m_request.path);
        if (m_subtitles) {
            const QString subtitles = std::exchange(m_subtitleFile, QString());
            DurableFile::Adopt(subtitles, m_subtitlePath);
        }
    } catch (const Failure& failure) {
        Fail(failure.message());
        return;
    }
    Teardown();
    emit Progress(1, 0);
    emit Finished(QString());
}

void AudioExport::Fail(const QString& error) {
    if (!m_running)
        return;
    Teardown();
    emit Finished(error);
}

void AudioExport::Cancel() {
    Fail(CancelledMessage);
}

// Called from the component's own signals too: it goes once they return.
void AudioExport::StopEngine(bool later) {
    if (!m_tts)
        return;
    m_tts->SetActive(false);
    m_tts->disconnect(this);
    if (later)
        m_tts.release()->deleteLater();
    else
        m_tts.reset();
}

void AudioExport::Teardown(bool later) {
    m_running = false;
    m_watch.stop();
    StopEngine(later); // before the sink goes
    m_sink.reset();
    m_subtitles.reset();
    m_subtitleOut.reset();
    if (!m_soundFile.isEmpty())
        DurableFile::Discard(std::exchange(m_soundFile, QString()));
    if (!m_subtitleFile.isEmpty())
        DurableFile::Discard(std::exchange(m_subtitleFile, QString()));
}
