// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/flite/FliteVoices.h"

#include "platform/flite/NaturalVoices.h"

#include "platform/speech/VoiceModes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

extern "C" {
#include <flite/cst_cg.h>
#include <flite/flite.h>
#include <flite/flite_version.h>
}

namespace {

// A natural voice's speed counts from its own pace: the default speed of the
// character speaking it is the voice at duration stretch 1, the pace its
// recordings were made at and the one it is clearest at, and twice that
// speed halves the stretch. So Marilyn, who speaks Mary's voice, is slt at
// stretch 1 at her default 115 as Mary is at her 170. Without a character's
// default, the pace below is the shipped default speed of the character
// speaking the voice (Mary 170, Mike 200, Sam 140; kal16 the Default mode's
// 175). (Counted as espeak-ng counts words per minute, the voices' own paces
// lie apart, kal16 183, slt 168, rms 149, awb 170: a scale shared with
// espeak-ng gave rms a stretch of 0.37 at twice Mike's speed, which a
// listener can hardly follow.) The stretch is kept to 0.45..3, where the
// voices are still understood. espeak-ng's voices keep words per minute.
//
// The pitch is the f0 target of each utterance. rms draws its melody from a
// model of its own that takes no target (nor "f0_shift": 103 Hz heard
// whether 72 or 170 Hz is asked for): its sound is pitch-shifted instead
// (PitchShift), from its model's mean to Mike's pitch.
//
// slt is hard to follow when it speaks fast: an independent recogniser
// missed 55% of its words at stretch 0.5, 44% at 0.55 and 32% at 0.6 with
// short pauses (rms 20% at 0.5). At twice its pace its phones stay at 0.6 and
// its pauses shrink to an eighth: the sound lasts 0.57 of its length at
// stretch 1, not half.
//
// awb loses its short phones when its stretch shortens them (58% of the
// words missed at 0.5), and WSOLA drawing its sound in evenly does no
// better (63%): a recogniser needs about 30 ms to tell a phone. Spoken at
// 0.7 and drawn in phone by phone, with none under 40 ms and the pauses
// shrunk to the stretch cubed, twice its pace lasts half of its length and
// is missed 40% of the time. slt, drawn in alike to half its length, was
// missed 39-41% (against 32% with its phones at 0.6), and rms 27% (20% with
// its stretch alone).
constexpr NaturalVoice kVoices[] = {
    {"Default", "kal16", 175, 0.5, 0, 0, "cmu_us_kal16"},
    {"Mary", "slt", 170, 0.6, 0, 0, "cmu_us_slt"},
    {"Mike", "rms", 200, 0.5, 0, 0, "cmu_us_rms"},
    {"Sam", "awb", 140, 0.5, 0.7, 40, "cmu_us_awb"},
};
static_assert(std::size(kVoices) == std::size(NaturalVoices::kEntries));

struct Loaded {
    bool initialised = false;
    cst_voice* voices[std::size(kVoices)] = {};
};

Loaded& State() {
    static Loaded loaded;
    return loaded;
}

using Register = cst_voice* (*)(const char*);

// A voice's library, opened once and kept for the process.
struct Opened {
    std::once_flag once;
    Register enter = nullptr;
};

Opened& OpenedOf(const NaturalVoice& voice) {
    static Opened opened[std::size(kVoices)];
    return opened[size_t(&voice - kVoices)];
}

// Opens the voice's library (outside Lock(): a synthesis in another voice
// goes on meanwhile) and finds its entry; nullptr when either fails.
Register Open(const NaturalVoice& voice) {
    Opened& opened = OpenedOf(voice);
    std::call_once(opened.once, [&voice, &opened] {
        const std::string library =
            std::string("libflite_") + voice.library + PV_FLITE_VOICE_SUFFIX;
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        const std::string entry = std::string("register_") + voice.library;
        opened.enter = reinterpret_cast<Register>(dlsym(handle, entry.c_str()));
    });
    return opened.enter;
}

} // namespace

namespace FliteVoices {

const NaturalVoice* ForMode(const VoiceMode& mode) {
    const char* name = NaturalVoices::For(mode.name);
    for (const NaturalVoice& voice : kVoices)
        if (name && std::strcmp(voice.name, name) == 0)
            return &voice;
    return nullptr;
}

cst_voice* Voice(const NaturalVoice& voice) {
    Loaded& state = State();
    if (!state.initialised) {
        flite_init();
        state.initialised = true;
    }
    const size_t index = size_t(&voice - kVoices);
    if (!state.voices[index]) {
        if (const Register enter = Open(voice))
            state.voices[index] = enter(nullptr);
    }
    return state.voices[index];
}

void LoadAhead(const NaturalVoice* first, bool others) {
    static std::once_flag once;
    std::call_once(once, [first, others] {
        try {
            std::thread([first, others] {
                if (first)
                    Open(*first);
                if (!others)
                    return;
                for (const NaturalVoice& voice : kVoices)
                    Open(voice);
            }).detach();
        } catch (const std::system_error&) {
            // No thread to open them on: each is opened when it first speaks.
        }
    });
}

double FixedPitch(cst_voice* voice) {
    // A clustergen voice with an accent model (rms) draws its f0 from it.
    const cst_val* db = voice ? feat_val(voice->features, "cg_db") : nullptr;
    if (!db)
        return 0;
    const cst_cg_db* cg = val_cg_db(db);
    return cg && cg->spamf0 ? double(cg->f0_mean) : 0;
}

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

QStringList Describe() {
    QStringList lines;
    for (const NaturalVoice& voice : kVoices) {
        const VoiceMode* mode = VoiceModes::Find(QLatin1String(voice.mode));
        lines << QStringLiteral("%1\tflite %2\tespeak-ng %3")
                     .arg(QLatin1String(voice.mode), QLatin1String(voice.name),
                          QLatin1String(mode ? mode->espeakVoice : "-"));
    }
    return lines;
}

QString Version() {
    return QString::fromLatin1(FLITE_PROJECT_VERSION);
}

double Stretch(const NaturalVoice& voice, int wpm, int ownSpeed) {
    const int pace = ownSpeed > 0 ? ownSpeed : voice.ownPace;
    return std::clamp(double(pace) / std::max(wpm, 1), kFastestStretch, kSlowestStretch);
}

Stretches Share(const NaturalVoice& voice, double stretch) {
    if (stretch >= 1 || voice.clearAtTwice <= 0.5)
        return {stretch, stretch};
    // The phones' stretch is a power of the whole one that gives
    // `clearAtTwice` at 0.5: it still shortens all the way, only less.
    const double power = std::log(voice.clearAtTwice) / std::log(0.5);
    return {std::pow(stretch, power), stretch * stretch * stretch};
}

Drawing Draw(const NaturalVoice& voice, double stretch) {
    if (voice.drawnFrom <= 0 || stretch >= voice.drawnFrom)
        return {Share(voice, stretch), 1.0, 0.0, 1.0};
    const double spoken = voice.drawnFrom;
    return {Share(voice, spoken), stretch / spoken, voice.floorMs * kSampleRate / 1000,
            stretch * stretch * stretch / spoken};
}

std::vector<double> Fit(const std::vector<Sound>& sounds, double share, double floor,
                        double pauses) {
    double whole = 0;
    double paused = 0;
    double held = 0; // what the floors keep of the phones
    for (const Sound& sound : sounds) {
        whole += sound.length;
        if (sound.pause)
            paused += sound.length;
        else
            held += std::min(sound.length, floor);
    }
    const double target = whole * share;
    // The pauses give first, but never more than the whole must.
    double pauseShare = std::clamp(pauses, 0.0, 1.0);
    const double phones = whole - paused;
    if (phones > 0 && phones < target - paused * pauseShare)
        pauseShare = (target - phones) / paused;
    const double budget = std::max(target - paused * pauseShare, 0.0);
    // The phones' proportion k: the sum of max(length * k, min(length,
    // floor)) rises with k, so halve the interval until it meets the budget;
    // below the floors' own sum, the floors give way in proportion.
    const auto sum = [&](double k) {
        double total = 0;
        for (const Sound& sound : sounds)
            if (!sound.pause)
                total += std::max(sound.length * k, std::min(sound.length, floor));
        return total;
    };
    double low = 0;
    double high = 1;
    const double under = held > budget && held > 0 ? budget / held : 1.0;
    if (under < 1)
        high = 0;
    for (int i = 0; i < 50 && high > low; ++i) {
        const double mid = (low + high) / 2;
        (sum(mid) > budget ? high : low) = mid;
    }
    std::vector<double> lengths;
    lengths.reserve(sounds.size());
    for (const Sound& sound : sounds) {
        if (sound.pause)
            lengths.push_back(sound.length * pauseShare);
        else if (under < 1)
            lengths.push_back(std::min(sound.length, floor) * under);
        else
            lengths.push_back(std::max(sound.length * high, std::min(sound.length, floor)));
    }
    return lengths;
}

} // namespace FliteVoices
