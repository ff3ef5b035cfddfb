// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/language/LanguagePlan.h"
#include "platform/speech/engine/SpeechScript.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct VoiceMode;

// Speaks each stretch of a text with espeak-ng's voice for its language,
// keeping the mode's variant (its gender and timbre). A run of text is cut
// where the language changes, as positions into the same text, so word
// offsets stay those of the text given to Speak.
class LanguageSwitch {
public:
    explicit LanguageSwitch(const VoiceMode& mode) : m_mode(mode) {}

    // The character's chosen language; empty means Automatic.
    void SetChosen(const QString& language);
    // What the document declares for the next text queued.
    void SetDeclared(const LanguagePlan& plan);
    // The declared plan for a text being queued (and none for the next).
    LanguagePlan TakeDeclared();

    // The plan for a text about to be spoken (on the synthesis thread).
    void Begin(const QString& text, const LanguagePlan& declared);
    // The plan Begin made.
    const LanguagePlan& Plan() const { return m_plan; }
    // Speaks the run `step` part by part, choosing each part's voice and then
    // calling `voiceChanged` (to put speed, pitch and volume back) and
    // `speak` (whose `last` is true for the run's last part when `last` is).
    bool Speak(const SpeechStep& step, bool last, const std::function<void()>& voiceChanged,
               const std::function<bool(const SpeechStep&, bool)>& speak);
    // The espeak-ng voice (and variant) that speaks `language` in this mode.
    std::string VoiceFor(const QString& language) const;

    // Whether espeak-ng has a voice for `language`, and its identifier there
    // (with the engine's lock held).
    static bool Has(const QString& language);
    static std::string VoiceName(const QString& language);
    // espeak-ng's languages: code, and the voice's name (takes the lock).
    struct Language {
        QString code;
        QString name;
    };
    static std::vector<Language> List();
    // The same as "code\tname" lines; empty on any failure.
    static QStringList Names() noexcept;

private:
    const VoiceMode& m_mode;
    std::mutex m_mutex;
    QString m_chosen;
    LanguagePlan m_declared;
    LanguagePlan m_plan;
};
