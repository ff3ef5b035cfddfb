// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/LanguageSwitch.h"

#include "platform/speech/VoiceModes.h"
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/SampleQueue.h"
#include "platform/speech/synthesis/SynthesisWorker.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>

namespace {

// voiceOf keeps, for each lowercased language code, the first voice that lists it (try_emplace
// never overwrites). list holds one entry per voice, its first language and its name.
struct VoiceTable {
    std::map<QString, std::string> voiceOf; // language code -> voice identifier
    std::vector<LanguageSwitch::Language> list;
};

// espeak-ng's voices, read once; the caller holds the engine's lock.
const VoiceTable& Voices() {
    // The lambda runs once, and concurrent first callers wait for it; espeak_ListVoices with a
    // null spec lists every voice.
    static const VoiceTable table = [] {
        VoiceTable t;
        const espeak_VOICE** voices = espeak_ListVoices(nullptr);
        for (; voices && *voices; ++voices) {
            const espeak_VOICE& v = **voices;
            // Voices with no language list or no identifier are skipped, and so are identifiers
            // beginning "mb/".
            if (!v.languages || !v.identifier || std::string_view(v.identifier).starts_with("mb/"))
                continue;
            bool first = true;
            // Languages: a priority byte and a name, repeatedly, up to a zero byte.
            for (const char* p = v.languages; *p; p += std::strlen(p + 1) + 2) {
                const QString code = QString::fromUtf8(p + 1).toLower();
                // Only a voice's first language enters the list, so each voice appears there once.
                if (first)
                    t.list.push_back({code, QString::fromUtf8(v.name)});
                first = false;
                t.voiceOf.try_emplace(code, v.identifier);
            }
        }
        // Two voices with the same first code stay adjacent, but std::sort leaves their order
        // between them unspecified.
        std::sort(t.list.begin(), t.list.end(),
                  [](const auto& a, const auto& b) { return a.code < b.code; });
        return t;
    }();
    return table;
}

// Returns the key of voiceOf that speaks `language`, or empty. Each try accepts the code, follows
// an alias, or cuts at the first dash. "zh-Hant" goes to "zh-hant", then "zh", then "cmn", and it
// is accepted on the third try only if the table has "cmn".
QString Known(const QString& language) {
    static const std::map<QString, QString> kAlias{
        {QStringLiteral("zh"), QStringLiteral("cmn")},
        {QStringLiteral("nn"), QStringLiteral("nb")},
        {QStringLiteral("no"), QStringLiteral("nb")},
        {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("fil"), QStringLiteral("tl")},
    };
    const auto& voices = Voices().voiceOf;
    // Keys are stored lowercased with dashes, so "fr_CA" must become "fr-ca" to match.
    QString code = language.toLower().replace(u'_', u'-');
    // The cap of three tries also ends any chain of aliases.
    for (int tries = 0; tries < 3 && !code.isEmpty(); ++tries) {
        if (voices.contains(code))
            return code;
        if (const auto alias = kAlias.find(code); alias != kAlias.end()) {
            code = alias->second;
            continue;
        }
        // "fr-ca" is spoken by the French voice when there is no Canadian one.
        const qsizetype dash = code.indexOf(u'-');
        if (dash < 0)
            break;
        code.truncate(dash);
    }
    return {};
}

} // namespace

// Example: with espeakVoice "en+f3", ownVoice is "en" and the variant is "+f3". "en-gb" shares the
// primary subtag "en", so "en+f3" is returned unchanged. For another language whose voice is x,
// the result is "x+f3".
std::string LanguageSwitch::VoiceFor(const QString& language) const {
    // The mode's own voice speaks its own language; another language's voice
    // takes the mode's variant (its gender and timbre).
    const std::string_view own(m_mode.espeakVoice);
    const size_t plus = own.find('+');
    const std::string_view ownVoice = own.substr(0, plus);
    const auto primary = [](QStringView code) { return code.left(code.indexOf(u'-')); };
    const QString ownLanguage = QString::fromLatin1(ownVoice.data(), qsizetype(ownVoice.size()));
    if (primary(language).compare(primary(ownLanguage), Qt::CaseInsensitive) == 0)
        return std::string(own);
    const std::string voice = VoiceName(language);
    // With no voice for the language, the mode's own voice speaks it.
    if (voice.empty())
        return std::string(own);
    return voice +
           std::string(plus == std::string_view::npos ? std::string_view() : own.substr(plus));
}

bool LanguageSwitch::Has(const QString& language) {
    return !Known(language).isEmpty();
}

// at() cannot throw here, because Known returns only codes present in voiceOf.
std::string LanguageSwitch::VoiceName(const QString& language) {
    const QString code = Known(language);
    return code.isEmpty() ? std::string() : Voices().voiceOf.at(code);
}

// Returns empty before touching the library when it cannot be initialised. The lock is needed
// because Voices() calls into espeak-ng on first use.
std::vector<LanguageSwitch::Language> LanguageSwitch::List() {
    if (!Espeak::Available())
        return {};
    std::lock_guard engine(Espeak::Lock());
    return Voices().list;
}

// Any exception from List or string building becomes an empty list, which keeps the noexcept
// promise.
QStringList LanguageSwitch::Names() noexcept {
    try {
        QStringList names;
        for (const Language& language : List())
            names << language.code + u'\t' + language.name;
        return names;
    } catch (...) {
        return {};
    }
}

void LanguageSwitch::SetChosen(const QString& language) {
    // m_mutex guards the chosen language and the declared plan, which are set apart from Begin.
    std::lock_guard lock(m_mutex);
    m_chosen = language;
}

void LanguageSwitch::SetDeclared(const LanguagePlan& plan) {
    std::lock_guard lock(m_mutex);
    m_declared = plan;
}

LanguagePlan LanguageSwitch::TakeDeclared() {
    std::lock_guard lock(m_mutex);
    // The plan is left empty afterwards, so a declaration applies to one queued text only.
    return std::exchange(m_declared, {});
}

void LanguageSwitch::Begin(const QString& text, qsizetype from, qsizetype to,
                           const LanguagePlan& declared) {
    Languages::PlanRequest request;
    {
        // Only the read of m_chosen needs the lock; the rest of Begin uses state owned by the
        // synthesis thread.
        std::lock_guard lock(m_mutex);
        request.fixed = m_chosen;
    }
    // What is declared for the part, from its start.
    if (const QString atStart = Languages::At(declared, from); !atStart.isEmpty())
        request.declared.push_back(LanguageStretch{0, atStart});
    // Only stretches starting strictly inside the part are added, rebased to the part. Example:
    // for the part [40, 100), a stretch at 50 becomes 10. What is in force at 40 is already
    // covered by atStart.
    for (const LanguageStretch& stretch : declared)
        if (stretch.start > from && stretch.start < to)
            request.declared.push_back(LanguageStretch{stretch.start - from, stretch.language});
    // A paragraph that cannot tell takes the language of the one before.
    if (from > 0 && !m_plan.empty())
        request.fallback = Languages::At(m_plan, from - 1);
    // The mode's own language needs no look into the table of voices, which
    // is read (every voice file opened) only when another language is met.
    const QString own = QString::fromLatin1(m_mode.espeakVoice).section(u'+', 0, 0);
    // The lambda holds `own` by reference, so it is valid only during the Plan call below. A
    // language whose primary subtag matches the mode's voice counts as speakable without building
    // the voice table through Has.
    request.speakable = [&own](const QString& language) {
        return language.section(u'-', 0, 0).compare(own.section(u'-', 0, 0), Qt::CaseInsensitive) ==
                   0 ||
               Has(language);
    };
    // Control tags say nothing of the language: they are blanked, in place.
    const QString part = text.mid(from, to - from);
    // spoken has the part's length, with spaces everywhere except Text steps. A five-character tag
    // becomes five spaces, so plan offsets still match positions in the part.
    QString spoken(part.size(), u' ');
    for (const SpeechStep& step : SpeechScript::Parse(part))
        if (step.kind == SpeechStep::Kind::Text)
            std::copy_n(part.constData() + step.start, step.length, spoken.data() + step.start);
    Languages::PlanResult planned = Languages::Plan(spoken, request);
    m_plan = std::move(planned.plan);
    // Plan gives offsets relative to the part; adding `from` makes them offsets into the whole
    // text, as Plan() and LanguageAt expect.
    for (LanguageStretch& stretch : m_plan)
        stretch.start += from;
    m_unspeakable = std::move(planned.unspeakable);
    // A part at offset 0 starts a new text, so what was marked before is forgotten and may be
    // marked again.
    if (from == 0) {
        m_marked.clear();
        m_markedUnspeakable.clear();
    }
}

// True without marking when the job wants no word marks. Each unspeakable language is marked at
// most once per text, at the current write position with offset 0. False as soon as AddMark
// refuses, after a clear or a close.
bool LanguageSwitch::MarkUnspeakable(SampleQueue& queue, const SynthesisJob& job) {
    if (!job.words)
        return true;
    for (const QString& language : m_unspeakable) {
        if (m_markedUnspeakable.contains(language))
            continue;
        m_markedUnspeakable << language;
        if (!queue.AddMark(
                StreamMark{StreamMark::Kind::Unspeakable, queue.WritePosition(), 0, language},
                job.generation))
            return false;
    }
    return true;
}

bool LanguageSwitch::MarkLanguage(SampleQueue& queue, const SynthesisJob& job, qsizetype offset,
                                  const QString& language) {
    // An empty language, or the same one as the last mark, adds nothing and counts as success.
    if (!job.words || language.isEmpty() || language == m_marked)
        return true;
    m_marked = language;
    return queue.AddMark(
        StreamMark{StreamMark::Kind::Language, queue.WritePosition(), int(offset), language},
        job.generation);
}

// plan must be sorted by start. upper_bound finds the first stretch starting after `at`, where the
// current language ends. Example: with plan {0:en, 10:fr} and step [5, 20), the calls are (5, 10,
// At(5)) and then (10, 20, At(10)). An empty plan gives one call over the whole step.
bool LanguageSwitch::ForEachStretch(
    const LanguagePlan& plan, const SpeechStep& step,
    const std::function<bool(qsizetype from, qsizetype to, const QString& language)>& speak) {
    qsizetype at = step.start;
    const qsizetype end = step.start + step.length;
    while (at < end) {
        const auto next = std::upper_bound(plan.begin(), plan.end(), at,
                                           [](qsizetype offset, const LanguageStretch& stretch) {
                                               return offset < stretch.start;
                                           });
        const qsizetype partEnd = next == plan.end() ? end : std::min(end, next->start);
        if (!speak(at, partEnd, Languages::At(plan, at)))
            return false;
        at = partEnd;
    }
    return true;
}

// m_voiceOf caches the last language's voice, so VoiceFor runs only when the language changes.
// SetVoice is still called for every part, because another user of the engine may have selected a
// different voice. An empty language keeps whatever voice is selected.
bool LanguageSwitch::Speak(const SpeechStep& step, bool last,
                           const std::function<void()>& voiceChanged,
                           const std::function<bool(const SpeechStep&, bool)>& speak) {
    const qsizetype end = step.start + step.length;
    return ForEachStretch(m_plan, step, [&](qsizetype from, qsizetype to, const QString& language) {
        // Only a voice loaded anew needs the speed, pitch and volume back;
        // the voice of each language is looked up once.
        if (!language.isEmpty()) {
            if (language != m_voiceOf.first)
                m_voiceOf = {language, VoiceFor(language)};
            if (Espeak::SetVoice(m_voiceOf.second.c_str()))
                voiceChanged();
        }
        SpeechStep part = step;
        part.start = from;
        part.length = to - from;
        return speak(part, last && to == end);
    });
}
