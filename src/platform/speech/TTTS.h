// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/language/LanguagePlan.h"

#include <QObject>
#include <QString>
#include <QStringList>

class SampleSink;

// The speech component: speaks text through libespeak-ng in one of the
// engine modes ("Default", "Mary", "Mike", "Sam"), and reports the word being
// heard, audio start and audio stop as signals on the thread that owns it
// (the GUI thread).
//
// Failures are thrown as Failure with these messages:
//   "The Active property must be FALSE before you can set the %s property"
//   "The value assigned to the ModeName property is invalid"
//   "%s out of range (%s-%s)"
//   "The Active property must be TRUE before the %s method can be called"
//
// This header is the component's public contract; its implementation may add
// private members but keeps these names and meanings.
class TTTS : public QObject {
    Q_OBJECT
public:
    // Where the sound goes.
    enum class Output {
        Device,     // the sound server, through libpulse
        Silent,     // nowhere, consumed at real-time pace (tests that need timing)
        SilentFast, // nowhere, consumed as fast as it is made (fast tests)
        WavFile,    // a WAV file (see SetWavFile)
        Sink,       // a SampleSink of the owner's, as fast as it is made (see SetSampleSink)
    };

    explicit TTTS(QObject* parent = nullptr);
    ~TTTS() override;

    // Which voices speak the modes: the natural ones where the engine has
    // them (the default), or espeak-ng's compact ones. Takes effect at the
    // next activation.
    enum class Voices { Natural, Compact };
    void SetVoices(Voices voices);
    Voices GetVoices() const;

    // The language the character speaks: empty for Automatic (what the
    // document declares, then what detection finds, per paragraph), else a
    // code of espeak-ng's ("fr"). Takes effect at the next activation.
    void SetLanguage(const QString& language);
    QString Language() const;
    // espeak-ng's languages as "code\tname" lines (loads the engine).
    static QStringList EngineLanguages();
    // What the document declares for the next text spoken (offsets into it).
    void SetDocumentLanguages(const LanguagePlan& plan);

    // Output choice; takes effect at the next activation.
    void SetOutput(Output output);
    Output GetOutput() const;
    void SetWavFile(const QString& path);
    // Must outlive the activation.
    void SetSampleSink(SampleSink* sink);

    // Active true selects the mode named by ModeName, opens the audio output,
    // applies the stored Speed and Pitch clamped into the mode's range. Any
    // failure leaves Active false without an error. False releases the engine
    // and discards everything queued.
    bool Active() const;
    void SetActive(bool active);
    void EnsureActive();

    // Settable only while inactive. "Default" or an installed mode name.
    QString ModeName() const;
    void SetModeName(const QString& name);
    // Names of the installed modes.
    static QStringList ModeNames();
    // The speech engine's version ("1.51" and the like), empty when unknown.
    static QString EngineVersion();
    // Starts the engine and, for the sound device, the connection to the
    // sound server, each on a thread of its own, so that the first activation
    // finds them ready. Callable before the application object exists.
    static void Prepare(Output output);

    // The character's default speed, in words per minute: the natural voices
    // speak at their own pace there, and twice as fast at twice it. 0 (the
    // default): the mode's. Takes effect at the next activation.
    void SetDefaultSpeed(int wordsPerMinute);
    int DefaultSpeed() const;

    // Words per minute and hertz. Inactive: kept for the next activation.
    // Active: must lie within the mode's range, else "%s out of range (%s-%s)".
    int Speed() const;
    void SetSpeed(int wordsPerMinute);
    int Pitch() const;
    void SetPitch(int hertz);

    // Queues the text (with engine control tags such as \Pau=500\) and
    // returns at once. Word offsets index this text.
    void Speak(const QString& text);
    // Stops sound, discards the queue and clears AudioPaused.
    void AudioReset();
    bool AudioPaused() const;
    void SetAudioPaused(bool paused);

    // Volume of our own stream, 0..255.
    void SetVolume(int volume);
    int Volume() const;

signals:
    // The word beginning at character `offset` of the text of the Speak call
    // now heard has reached the sound server.
    void OnWordPositionEvent(qint64 speechTimeStamp, int offset);
    // From the character `offset` of the text now heard on, the voice of
    // `language` (a code of espeak-ng's, "fr") speaks it. Raised as that
    // voice is heard, before its first word; the engines that speak one
    // language raise none.
    void OnLanguageEvent(qint64 speechTimeStamp, int offset, const QString& language);
    // The text about to be heard declares `language`, which no voice speaks:
    // what detection finds, else the character's own language, speaks it.
    void OnLanguageWithoutVoice(const QString& language);
    void OnAudioStartEvent(qint64 timeStamp);
    void OnAudioStopEvent(qint64 timeStamp);
    // The sound device was lost while active (the sound server went away or
    // never answered): what was queued is dropped, audio stop has been raised
    // if sound was playing, and the component is inactive; the next
    // activation connects again. `reason` is one of the messages below.
    void OnOutputLost(const QString& reason);
    // Said once per process, at the first activation that asked for the
    // natural voices when they could not be loaded: why the compact ones
    // speak instead.
    void OnNotice(const QString& text);

public:
    static const QString SoundServerGone;     // "The sound server went away"
    static const QString SoundServerNoAnswer; // "The sound server does not answer"

private:
    class Impl;
    Impl* d;
};
