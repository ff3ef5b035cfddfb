// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audiofile/AudioKinds.h"
#include "platform/language/LanguagePlan.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class AudioFileSink;
class QFile;
class SubtitleWriter;
class TTTS;

// What a reading saved as sound is made of.
struct AudioExportRequest {
    QString text;                          // what is spoken; word offsets index it
    LanguagePlan declared;                 // the languages the document declares for it
    QString title;                         // the document's title, written into the file's tags
    QString path;                          // the sound file; its extension names the kind
    std::optional<SubtitleKind> subtitles; // written beside it
    QString mode = QStringLiteral("Default");
    bool compact = false; // espeak-ng's voices speak the mode, not the natural ones
    QString language;     // the character's language; empty: Automatic
    int defaultSpeed = 0; // the character's own default speed; 0: the mode's
    int speed = -1;       // -1: the mode's own
    int pitch = -1;
    int volume = 255;
};

// Saves a reading as a sound file (and subtitles beside it) with a speech
// component of its own, whose engine threads make and encode the sound
// while the owner's thread only follows the words: the caller's event loop
// keeps running. The files are written beside their names and take them only
// when whole; a cancelled or failed save leaves nothing under them.
class AudioExport : public QObject {
    Q_OBJECT
public:
    explicit AudioExport(QObject* parent = nullptr);
    ~AudioExport() override;

    // Starts the save; throws a Failure when it cannot begin (a name with no
    // known extension, a folder that takes no file, no speech engine).
    // Finished comes later, also for an empty text.
    void Start(const AudioExportRequest& request);
    // Stops a save in progress and removes what it wrote; Finished follows
    // with the cancelled message.
    void Cancel();
    bool Running() const { return m_running; }

    // The sound's length in ms, once finished.
    qint64 SoundMs() const { return m_endMs; }

    static const QString CancelledMessage; // "Saving the sound was cancelled"

signals:
    // Share of the text done (0..1) and an estimate of the time left in ms
    // (-1 while unknown).
    void Progress(double done, qint64 msLeft);
    // `error` is empty when the files are whole under their names.
    void Finished(const QString& error);
    // From `offset` of the text on, the voice of `language` speaks, `ms`
    // into the sound.
    void LanguageHeard(qint64 ms, int offset, const QString& language);

private:
    void Word(qint64 ms, int offset);
    void Complete(qint64 endMs);
    void Fail(const QString& error);
    void StopEngine(bool later);
    void Teardown(bool later = true);
    QString Whole(const QString& reason) const;

    AudioExportRequest m_request;
    std::unique_ptr<TTTS> m_tts;
    std::unique_ptr<AudioFileSink> m_sink;
    QString m_soundFile; // written here, then takes the request's name
    QString m_subtitlePath;
    QString m_subtitleFile;
    std::unique_ptr<QFile> m_subtitleOut;
    std::unique_ptr<SubtitleWriter> m_subtitles;
    QElapsedTimer m_clock;
    qint64 m_lastProgress = -1;
    QTimer m_watch; // notices a sink that failed between words
    qint64 m_endMs = 0;
    bool m_running = false;
};
