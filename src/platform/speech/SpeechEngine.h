// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/language/LanguagePlan.h"
#include "platform/speech/TTTS.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>

struct VoiceMode;
class SampleSink;

// Why an output stopped for good.
enum class AudioLoss {
    Gone,     // the sound server closed, failed or stopped taking the sound
    NoAnswer, // the sound server never answered the connection
};

// What the owner of the speech component hears about, in the order the sound
// reaches the output.
struct SpeechEvent {
    // Language: from `offset` on, the voice of `language` speaks the text.
    // Unspeakable: the text heard next declares `language`, which no voice
    // speaks; what detection finds, else the character's language, speaks
    // it instead.
    enum class Kind { AudioStart, Word, AudioStop, Lost, Language, Unspeakable };
    Kind kind;
    qint64 timeStamp;                 // ms of sound since the output opened
    int offset = 0;                   // Word, Language: character offset into the spoken text
    quint64 generation;               // the stream's generation the sound belonged to
    AudioLoss loss = AudioLoss::Gone; // Lost: why
    QString language = {};            // Language, Unspeakable: its code ("fr")
};

// One activation of the engine: an open output fed by a synthesiser. Going
// away stops the synthesis and closes the output.
class SpeechSession {
public:
    virtual ~SpeechSession() = default;
    // Queues a text; without `words` it is spoken with no word events.
    virtual void Speak(const QString& text, bool words) noexcept = 0;
    // Stops the sound and discards everything queued; starts a new generation.
    virtual void Reset() noexcept = 0;
    // Holds the sound where it is, or lets it go on.
    virtual void SetPaused(bool paused) noexcept = 0;
    virtual void SetVolume(int volume) noexcept = 0; // 0..255
    virtual void SetSpeed(int wordsPerMinute) noexcept = 0;
    virtual void SetPitch(int hertz) noexcept = 0;
    // ms of sound handed to the output so far.
    virtual qint64 PlayedMs() const noexcept = 0;
    // Events of an older generation belong to sound that was reset.
    virtual quint64 Generation() const noexcept = 0;
    // The languages a document declares for the next text queued (offsets
    // into it); an engine that speaks one language ignores them.
    virtual void SetDocumentLanguages(const LanguagePlan& plan) noexcept { (void)plan; }
};

// What an activation asks for. `mode` must outlive the session.
struct SessionRequest {
    const VoiceMode& mode;
    TTTS::Output output;
    QString wavPath;
    int volume; // 0..255
    int speed;  // within the mode's range
    int pitch;
    SampleSink* sink = nullptr; // Output::Sink
    bool compact = false;       // espeak-ng's voice even where a natural one is offered
    QString language = {};      // the character's language; empty: the document's, then detected
    // The character's default speed (wpm): a natural voice speaks at its own
    // pace there. 0: the mode's voice's own.
    int ownSpeed = 0;
};

// The speech engine behind the speech component: espeak-ng and the sound
// server. It lives in the speech module, which the program loads when it
// first needs it (ModuleContract.h); the one instance lasts as long as the
// process. Nothing it raises leaves it: every method is noexcept.
class SpeechEngine {
public:
    static constexpr char kModuleInterface[] = "parlavo.speech-engine";
    static constexpr std::uint32_t kModuleVersion = 4;

    // Starts the engine and, for the sound device, the connection to the
    // sound server, each on a thread of its own.
    virtual void Prepare(TTTS::Output output) noexcept = 0;
    // Whether the engine can speak; waits for it to finish starting up.
    virtual bool Available() noexcept = 0;
    // The engine library's version, empty when unknown.
    virtual QString Version() noexcept = 0;
    // Opens a session, or nullptr when the output or the engine cannot
    // start. `post` gets the events on the output's thread.
    virtual std::unique_ptr<SpeechSession>
    Open(const SessionRequest& request, std::function<void(const SpeechEvent&)> post) noexcept = 0;
    // The languages espeak-ng speaks, each as its code, a tab and its name
    // ("fr-fr\tFrench (France)"); empty when the engine has none.
    virtual QStringList Languages() noexcept { return {}; }

protected:
    virtual ~SpeechEngine() = default;
};
