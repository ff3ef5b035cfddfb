// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/language/LanguagePlan.h"
#include "platform/speech/engine/SpeechScript.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class SampleQueue;
struct SynthesisJob;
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

    // The plan for the part [from, to) of a text about to be spoken (on the
    // synthesis thread), `declared` being the whole text's. Parts taken in
    // order from the start, each ending after a paragraph end, get the plan
    // the whole text would have: each goes on from the language the part
    // before ended in.
    void Begin(const QString& text, qsizetype from, qsizetype to, const LanguagePlan& declared);
    // The plan of the part begun last, as offsets into the whole text.
    const LanguagePlan& Plan() const { return m_plan; }
    // Tells whoever follows the words of `job` (through marks in `queue`; none
    // when the job wants no word marks) what the part begun says of its
    // languages. MarkUnspeakable: each language the text declares that no
    // voice speaks, once a text. MarkLanguage: that `language` speaks the
    // text from `offset` on, when it is not the one marked last in the text.
    // A part begun at the text's start begins a text anew. False when the
    // queue takes no more of the job (reset or closed).
    bool MarkUnspeakable(SampleQueue& queue, const SynthesisJob& job);
    bool MarkLanguage(SampleQueue& queue, const SynthesisJob& job, qsizetype offset,
                      const QString& language);
    // Calls `speak` for each stretch [from, to) of the run `step` that `plan`
    // gives one language (empty when it gives none), in order; false as soon
    // as `speak` is.
    static bool ForEachStretch(
        const LanguagePlan& plan, const SpeechStep& step,
        const std::function<bool(qsizetype from, qsizetype to, const QString& language)>& speak);
    // Speaks the run `step` part by part, choosing each part's voice and then
    // calling `voiceChanged` (to put speed, pitch and volume back) and
    // `speak` (whose `last` is true for the run's last part when `last` is).
    bool Speak(const SpeechStep& step, bool last, const std::function<void()>& voiceChanged,
               const std::function<bool(const SpeechStep&, bool)>& speak);
    // The language the text begun speaks at `offset`; empty when none is
    // set (the mode's voice as it is).
    QString LanguageAt(qsizetype offset) const { return Languages::At(m_plan, offset); }
    // The languages the text begun declares that no voice speaks.
    const QStringList& Unspeakable() const { return m_unspeakable; }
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
    QStringList m_unspeakable;
    std::pair<QString, std::string> m_voiceOf; // the last language spoken, its voice
    // What has been marked of the text being spoken.
    QString m_marked;
    QStringList m_markedUnspeakable;
};
