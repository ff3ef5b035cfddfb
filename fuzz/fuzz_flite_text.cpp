// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the text-to-speech path of the natural voices: a text as
// Speak gets it (with engine control tags), cut into steps, then into
// utterances of tokens, then handed to Flite's own text analysis and
// synthesis, as the synthesiser does.
//
// Any text must go through without a crash, a hang or unbounded memory; every
// token is plain printable ASCII within its length limit, every word offset
// is the start of a word of the text inside its run, in order, and every word
// Flite makes comes from a token of ours. A run handed whole to the compact
// engine (another language) keeps its words in order too, and the sound
// pitch-shifted (for a voice that keeps its own melody) keeps its length.

#include "platform/flite/FliteText.h"
#include "platform/flite/PitchShift.h"
#include "platform/speech/engine/SpeechScript.h"
#include "platform/speech/synthesis/SpeechWords.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
}

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

cst_voice* Voice() {
    static cst_voice* voice = [] {
        flite_init();
        return register_cmu_us_slt(nullptr);
    }();
    return voice;
}

void Synthesize(const FliteUtterance& utterance, double shift) {
    cst_utterance* utt = new_utterance();
    utt_init(utt, Voice());
    cst_relation* tokens = utt_relation_create(utt, "Token");
    for (const FliteToken& token : utterance.tokens) {
        cst_item* item = relation_append(tokens, nullptr);
        item_set_string(item, "name", token.name.constData());
        item_set_string(item, "whitespace", " ");
        item_set_string(item, "prepunctuation", token.prepunctuation.constData());
        item_set_string(item, "punc", token.punctuation.constData());
        item_set_int(item, "pv_word", token.word);
    }
    utt_synth_tokens(utt);
    for (const cst_item* w = relation_head(utt_relation(utt, "Word")); w; w = item_next(w)) {
        const int word = ffeature_int(w, "R:Token.parent.pv_word");
        if (word < 0 || word >= utterance.end)
            Fail("a word from no token of ours");
    }
    if (const cst_wave* wave = utt_wave(utt)) {
        const auto count = size_t(wave->num_samples);
        if (PitchShift::Shift(wave->samples, count, shift, 16000).size() != count)
            Fail("the pitch shift changed the length");
    }
    delete_utterance(utt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    int synthesized = 0;
    // Shifts across Mike's range, and no shift.
    const double shift = 0.6 + double(size % 13) * 0.1;
    for (const SpeechStep& step : SpeechScript::Parse(text)) {
        if (step.kind != SpeechStep::Kind::Text)
            continue;
        const qsizetype end = step.start + step.length;
        int last = -1;
        const FliteUtterance whole = FliteText::Foreign(text, step.start, end);
        for (size_t i = 0; i < whole.words.size(); ++i)
            if (whole.words[i] >= end || (i > 0 && whole.words[i] <= whole.words[i - 1]))
                Fail("a foreign run's words out of order or outside the run");
        for (const FliteUtterance& u : FliteText::Split(text, step.start, end)) {
            if (u.start < 0 || u.end > end || u.start > u.end)
                Fail("an utterance outside its run");
            for (int word : u.words) {
                if (word < last || word >= end)
                    Fail("words out of order or outside the run");
                if (word > 0 && !SpeechWords::BreaksWord(text[word - 1]) && word >= step.start &&
                    text[word - 1] != u'\\')
                    Fail("a word offset inside a word");
                last = word;
            }
            qsizetype spoken = 0;
            for (const FliteToken& t : u.tokens) {
                if (t.name.isEmpty() || t.name.size() > FliteText::kMaxToken)
                    Fail("a token empty or too long");
                const QByteArray spelled = t.prepunctuation + t.name + t.punctuation;
                for (char c : spelled)
                    if (c <= 0x20 || c >= 0x7f)
                        Fail("a token not plain ASCII");
                spoken += t.name.size();
            }
            if (spoken > FliteText::kMaxUtterance + FliteText::kMaxToken)
                Fail("an utterance too long");
            // Flite's own analysis and synthesis, for the first few.
            if (!u.foreign && !u.tokens.empty() && synthesized++ < 3)
                Synthesize(u, shift);
        }
    }
    return 0;
}
