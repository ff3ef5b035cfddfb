// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/flite/FliteSynthesizer.h"

#include "platform/flite/FliteVoices.h"
#include "platform/flite/PitchShift.h"
#include "platform/speech/VoiceModes.h"
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/SampleQueue.h"
#include "platform/speech/engine/SynthesisHooks.h"
#include "platform/speech/synthesis/SpeechWords.h"

#include <espeak-ng/speak_lib.h>

extern "C" {
#include <flite/flite.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr int kRate = FliteVoices::kSampleRate;
constexpr int kBlock = 1024;

// Marks and samples of one utterance on their way into the queue.
struct Delivery {
    SampleQueue* queue;
    quint64 generation;
    qint64 base;   // stream position of the utterance's first sample
    double volume; // 0..1
    bool words;    // marks wanted
    int* lastWord; // the job's last marked word
    const std::vector<int>* wordStarts;
    qint64 skip = 0;   // the utterance's leading silence, left out
    qint64 limit = -1; // the end of its last segment; the padding after it is left out
    qint64 seen = 0;   // samples of the utterance handed over so far, skipped ones included
    // Where the samples are held instead, to be drawn in or pitch-shifted as
    // a whole.
    std::vector<int16_t>* held = nullptr;
    // How the utterance is drawn in, when it is (with the samples held), its
    // sounds fitted by FliteVoices::Fit.
    const FliteVoices::Drawing* drawing = nullptr;
    std::vector<PitchShift::Knot> map = {}; // from the held samples to the sound heard
    // Where the utterance's sample `at` (skipped ones included) is heard.
    qint64 Heard(double at) const {
        return base + qint64(std::lround(drawing ? PitchShift::At(map, at - double(skip))
                                                 : at - double(skip)));
    }
    bool marked = false;
    bool aborted = false;

    bool Stale() const { return queue->Generation() != generation || queue->Closed(); }

    bool Mark(qint64 sample, int word) {
        if (!words || word <= *lastWord)
            return true;
        *lastWord = word;
        if (!queue->AddMark(StreamMark{StreamMark::Kind::Word, sample, word}, generation)) {
            aborted = true;
            return false;
        }
        return true;
    }

    bool Push(const short* samples, qsizetype count) {
        const qsizetype skipped = std::clamp<qsizetype>(skip - seen, 0, count);
        const qsizetype kept = limit < 0 ? count : std::clamp<qsizetype>(limit - seen, 0, count);
        seen += count;
        samples += skipped;
        count = std::max<qsizetype>(kept - skipped, 0);
        if (held) {
            held->insert(held->end(), samples, samples + count);
            return true;
        }
        return Emit(samples, count);
    }

    // Into the queue, at the volume.
    bool Emit(const int16_t* samples, qsizetype count) {
        int16_t block[kBlock];
        while (count > 0) {
            const qsizetype n = std::min<qsizetype>(count, kBlock);
            for (qsizetype i = 0; i < n; ++i)
                block[i] = int16_t(std::lround(samples[i] * volume));
            if (!queue->Push(block, n, generation)) {
                aborted = true;
                return false;
            }
            samples += n;
            count -= n;
        }
        return true;
    }
};

// The sample where each word of the utterance starts: the start of the first
// segment of its first spoken word. A word the voice spoke nothing for (a
// lone symbol) starts with the next one that it did speak.
void MarkWords(Delivery& delivery, const cst_utterance* utt) {
    delivery.marked = true;
    // The silence an utterance starts with: the pause before the next
    // sentence is the one the last ended with, and a pause tag's is its own.
    const cst_item* first = relation_head(utt_relation(utt, "Segment"));
    if (first && cst_streq(item_feat_string(first, "name"), "pau"))
        delivery.skip = qint64(std::lround(item_feat_float(first, "end") * kRate));
    if (delivery.drawing) {
        // Each sound after the skipped silence, fitted into the time allowed.
        std::vector<FliteVoices::Sound> sounds;
        std::vector<double> ends; // in the held samples
        const auto skip = double(delivery.skip);
        double previous = 0;
        for (const cst_item* s = relation_head(utt_relation(utt, "Segment")); s; s = item_next(s)) {
            const double end = item_feat_float(s, "end") * kRate - skip;
            if (end <= previous)
                continue;
            sounds.push_back({end - previous, cst_streq(item_feat_string(s, "name"), "pau") != 0});
            ends.push_back(end);
            previous = end;
        }
        const std::vector<double> lengths = FliteVoices::Fit(
            sounds, delivery.drawing->share, delivery.drawing->floor, delivery.drawing->pauses);
        delivery.map = {{0, 0}};
        double out = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            out += lengths[i];
            delivery.map.push_back({ends[i], out});
        }
    }
    std::map<int, qint64> starts;
    qint64 end = 0;
    for (const cst_item* w = relation_head(utt_relation(utt, "Word")); w; w = item_next(w)) {
        const int word = ffeature_int(w, "R:Token.parent.pv_word");
        const cst_item* segment = path_to_item(w, "R:SylStructure.daughter1.daughter1.R:Segment");
        if (!segment)
            continue;
        const cst_item* before = item_prev(segment);
        const double seconds = before ? item_feat_float(before, "end") : 0.0;
        starts.emplace(word, std::max(delivery.Heard(seconds * kRate), delivery.base));
    }
    if (const cst_item* last = relation_tail(utt_relation(utt, "Segment"))) {
        delivery.limit = qint64(std::lround(item_feat_float(last, "end") * kRate));
        end = delivery.Heard(double(delivery.limit));
    }
    // The words holding a letter or a digit, and those the voice found
    // something to say for (a lone symbol), in order.
    std::vector<int> words = *delivery.wordStarts;
    for (const auto& [word, sample] : starts)
        words.push_back(word);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    qint64 previous = delivery.base;
    for (size_t i = 0; i < words.size(); ++i) {
        qint64 sample = end;
        for (size_t j = i; j < words.size(); ++j) {
            if (const auto found = starts.find(words[j]); found != starts.end()) {
                sample = found->second;
                break;
            }
        }
        sample = std::max(sample, previous);
        previous = sample;
        if (!delivery.Mark(sample, words[i]))
            return;
    }
}

int OnChunk(const cst_wave* w, int start, int size, int, cst_audio_streaming_info* asi) {
    auto& delivery = *static_cast<Delivery*>(asi->userdata);
    // Held samples meet no full queue to tell that the reading was reset.
    if (delivery.held && delivery.Stale())
        delivery.aborted = true;
    if (delivery.aborted)
        return CST_AUDIO_STREAM_STOP;
    if (!delivery.marked)
        MarkWords(delivery, asi->utt);
    if (delivery.aborted || !delivery.Push(w->samples + start, size))
        return CST_AUDIO_STREAM_STOP;
    return CST_AUDIO_STREAM_CONT;
}

// espeak-ng's sound (22050 Hz) brought to the natural voices' rate, by
// linear interpolation across the blocks it arrives in.
class Resampler {
public:
    explicit Resampler(int from) : m_step(double(from) / kRate) {}
    void Feed(const short* in, int count, std::vector<int16_t>& out) {
        if (count <= 0)
            return;
        for (;;) {
            const double x = double(m_produced) * m_step - double(m_consumed);
            if (x > count - 1)
                break;
            const double floor = std::floor(x);
            const int i = int(floor);
            const double a = i < 0 ? m_previous : in[i];
            const double b = in[i + 1];
            out.push_back(int16_t(std::lround(a + (b - a) * (x - floor))));
            ++m_produced;
        }
        m_previous = in[count - 1];
        m_consumed += count;
    }
    qint64 Out(qint64 in) const { return qint64(std::lround(double(in) / m_step)); }

private:
    double m_step;
    qint64 m_produced = 0;
    qint64 m_consumed = 0;
    short m_previous = 0;
};

struct Foreign {
    Delivery* delivery;
    Resampler* resampler;
    const std::vector<qsizetype>* codePoints; // UTF-16 index of each code point
    qsizetype start;                          // the stretch's first character
    size_t nextWord = 0;                      // first word of the stretch not marked
};

thread_local Foreign* t_foreign = nullptr;

int OnForeign(short* wav, int count, espeak_EVENT* events) {
    Foreign* f = t_foreign;
    if (!f || f->delivery->aborted)
        return 1;
    Delivery& d = *f->delivery;
    const std::vector<int>& words = *d.wordStarts;
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD || e->text_position <= 0)
            continue;
        const size_t cp = std::min(size_t(e->text_position - 1), f->codePoints->size() - 1);
        const qsizetype at = f->start + (*f->codePoints)[cp];
        const qint64 sample = d.base + f->resampler->Out(e->sample);
        // Every word up to the one holding `at`, in order.
        while (f->nextWord < words.size() && words[f->nextWord] <= at) {
            if (!d.Mark(sample, words[f->nextWord++]))
                return 1;
        }
    }
    if (wav && count > 0) {
        std::vector<int16_t> out;
        out.reserve(size_t(count));
        f->resampler->Feed(wav, count, out);
        if (!d.queue->Push(out.data(), qsizetype(out.size()), d.generation)) {
            d.aborted = true;
            return 1;
        }
    }
    return 0;
}

} // namespace

FliteSynthesizer::FliteSynthesizer(SampleQueue& queue, const VoiceMode& mode,
                                   const NaturalVoice& voice, int speed, int pitch, int ownSpeed)
    : m_queue(queue), m_mode(mode), m_voice(voice), m_ownSpeed(ownSpeed),
      m_speed(mode.ClampSpeed(speed)), m_pitch(mode.ClampPitch(pitch)),
      m_worker(SampleQueueHooks(queue, [this](const Job& job) { SpeakJob(job); }), speed, pitch) {}

FliteSynthesizer::~FliteSynthesizer() = default;

bool FliteSynthesizer::Current(const Job& job) const {
    return m_queue.Generation() == job.generation && !m_queue.Closed();
}

void FliteSynthesizer::ApplyLiveChanges() {
    if (!m_worker.TakeLiveChange())
        return;
    m_speed = m_mode.ClampSpeed(m_worker.LiveSpeed());
    m_pitch = m_mode.ClampPitch(m_worker.LivePitch());
}

void FliteSynthesizer::SpeakJob(const Job& job) {
    m_worker.Settle();
    m_speed = m_mode.ClampSpeed(m_worker.LiveSpeed());
    m_pitch = m_mode.ClampPitch(m_worker.LivePitch());
    m_volume = 1.0;
    m_lastWord = -1;
    m_planned = Espeak::Available();
    if (m_planned) {
        std::lock_guard engine(Espeak::Lock());
        m_languages.Begin(job.text, 0, job.text.size(), job.declared);
    }
    // Whoever follows the words hears of the languages too: those declared
    // without a voice first, then each language as its voice takes over.
    if (m_planned && !m_languages.MarkUnspeakable(m_queue, job))
        return;
    for (const SpeechStep& step : SpeechScript::Parse(job.text)) {
        bool ok = true;
        switch (step.kind) {
        case SpeechStep::Kind::Text:
            ok = SpeakRun(job, step);
            break;
        case SpeechStep::Kind::Pause:
            ok = m_queue.PushSilence(qint64(std::min(step.value, 60000)) * kRate / 1000,
                                     job.generation);
            break;
        case SpeechStep::Kind::Speed:
            m_speed = m_mode.ClampSpeed(step.value);
            break;
        case SpeechStep::Kind::Pitch:
            m_pitch = m_mode.ClampPitch(step.value);
            break;
        case SpeechStep::Kind::Volume:
            m_volume = double(std::min(step.value, 65535)) / 65535.0;
            break;
        case SpeechStep::Kind::Reset:
            m_speed = m_mode.ClampSpeed(m_worker.LiveSpeed());
            m_pitch = m_mode.ClampPitch(m_worker.LivePitch());
            m_volume = 1.0;
            break;
        }
        if (!ok || !Current(job))
            break;
    }
}

// Speaks a run of text part by part: each part in English with the natural
// voice, each in another language with espeak-ng's voice for it.
bool FliteSynthesizer::SpeakRun(const Job& job, const SpeechStep& step) {
    const LanguagePlan none;
    const LanguagePlan& plan = m_planned ? m_languages.Plan() : none;
    return LanguageSwitch::ForEachStretch(
        plan, step, [&](qsizetype at, qsizetype partEnd, const QString& language) {
            if (!m_languages.MarkLanguage(m_queue, job, at, language))
                return false;
            const bool english =
                language.isEmpty() || language == u"en" || language.startsWith(u"en-");
            if (english) {
                for (const FliteUtterance& utterance : FliteText::Split(job.text, at, partEnd)) {
                    ApplyLiveChanges();
                    if (!Current(job) || !(utterance.foreign ? SpeakForeign(job, utterance, {})
                                                             : SpeakNatural(job, utterance)))
                        return false;
                }
            } else {
                ApplyLiveChanges();
                if (!Current(job) ||
                    !SpeakForeign(job, FliteText::Foreign(job.text, at, partEnd), language))
                    return false;
            }
            return true;
        });
}

bool FliteSynthesizer::SpeakNatural(const Job& job, const FliteUtterance& utterance) {
    Delivery delivery{&m_queue,  job.generation, m_queue.WritePosition(), m_volume,
                      job.words, &m_lastWord,    &utterance.words};
    if (utterance.tokens.empty()) {
        for (int word : utterance.words)
            delivery.Mark(delivery.base, word);
        return !delivery.aborted;
    }
    std::lock_guard lock(FliteVoices::Lock());
    cst_voice* voice = FliteVoices::Voice(m_voice);
    if (!voice)
        return false;
    // A voice that takes its melody from a model of its own, whatever pitch
    // it is asked for, is moved to the pitch after it has spoken.
    const double ownPitch = FliteVoices::FixedPitch(voice);
    const double shift = ownPitch > 0 ? double(m_pitch) / ownPitch : 1.0;
    std::vector<int16_t> held;
    if (std::abs(shift - 1) >= 0.005)
        delivery.held = &held;
    // A voice drawn in after it has spoken is held too.
    const FliteVoices::Drawing drawing =
        FliteVoices::Draw(m_voice, FliteVoices::Stretch(m_voice, m_speed, m_ownSpeed));
    const FliteVoices::Stretches& stretch = drawing.spoken;
    if (drawing.share < 1) {
        delivery.drawing = &drawing;
        delivery.held = &held;
    }
    // The voices draw their breath noise from the C library's generator:
    // seeded afresh, an utterance sounds the same each time it is spoken.
    std::srand(1);
    cst_utterance* utt = new_utterance();
    utt_init(utt, voice);
    // The pauses take the utterance's stretch, the phones of each token
    // theirs on top of it.
    feat_set_float(utt->features, "duration_stretch", float(stretch.pauses));
    feat_set_float(utt->features, "int_f0_target_mean", float(m_pitch));
    cst_relation* tokens = utt_relation_create(utt, "Token");
    for (const FliteToken& token : utterance.tokens) {
        cst_item* item = relation_append(tokens, nullptr);
        item_set_string(item, "name", token.name.constData());
        item_set_string(item, "whitespace", " ");
        item_set_string(item, "prepunctuation", token.prepunctuation.constData());
        item_set_string(item, "punc", token.punctuation.constData());
        item_set_int(item, "pv_word", token.word);
        item_set_float(item, "local_duration_stretch", float(stretch.phones / stretch.pauses));
    }
    cst_audio_streaming_info* asi = new_audio_streaming_info();
    asi->asc = OnChunk;
    asi->min_buffsize = 800;
    asi->userdata = &delivery;
    feat_set(utt->features, "streaming_info", audio_streaming_info_val(asi));
    utt_synth_tokens(utt);
    // A voice that does not stream hands the whole utterance over at once.
    if (!delivery.aborted && !delivery.marked) {
        MarkWords(delivery, utt);
        if (const cst_wave* wave = utt_wave(utt); wave && !delivery.aborted)
            delivery.Push(wave->samples, wave->num_samples);
    }
    delete_utterance(utt);
    if (delivery.held && !delivery.aborted) {
        if (delivery.drawing)
            held = PitchShift::Warp(held.data(), held.size(), delivery.map, kRate);
        const std::vector<int16_t> shifted =
            PitchShift::Shift(held.data(), held.size(), shift, kRate);
        delivery.Emit(shifted.data(), qsizetype(shifted.size()));
    }
    return !delivery.aborted;
}

bool FliteSynthesizer::SpeakForeign(const Job& job, const FliteUtterance& utterance,
                                    const QString& language) {
    Delivery delivery{&m_queue,  job.generation, m_queue.WritePosition(), m_volume,
                      job.words, &m_lastWord,    &utterance.words};
    if (!Espeak::Available()) {
        for (int word : utterance.words)
            delivery.Mark(delivery.base, word);
        return !delivery.aborted;
    }
    std::vector<qsizetype> codePoints;
    const QByteArray utf8 =
        SpeechWords::EngineText(job.text.mid(utterance.start, utterance.end - utterance.start),
                                codePoints)
            .toUtf8();
    if (codePoints.empty())
        return true;
    std::lock_guard engine(Espeak::Lock());
    Resampler resampler(Espeak::SampleRate());
    Foreign foreign{&delivery, &resampler, &codePoints, utterance.start};
    Espeak::SetVoice(language.isEmpty() ? m_mode.espeakVoice
                                        : m_languages.VoiceFor(language).c_str());
    espeak_SetParameter(espeakRATE, m_speed, 0);
    espeak_SetParameter(espeakPITCH, m_mode.EnginePitch(m_pitch), 0);
    espeak_SetParameter(espeakVOLUME, int(std::lround(m_volume * 100)), 0);
    espeak_SetSynthCallback(OnForeign);
    t_foreign = &foreign;
    espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                 espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
    t_foreign = nullptr;
    espeak_SetSynthCallback(nullptr);
    // Words after the last one the engine spoke were not heard, and are not
    // marked.
    return !delivery.aborted && Current(job);
}
