// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <mutex>
#include <vector>

struct cst_voice_struct;
struct VoiceMode;

// The natural voices: Flite's US English voices made from recorded speech.
// Each voice's library is opened when it is first needed (or ahead, see
// LoadAhead): a voice is large, and most readings need one. Flite keeps
// global state, so one synthesis runs at a time, under Lock().
struct NaturalVoice {
    const char* mode; // the engine mode it speaks
    const char* name; // Flite's name of the voice
    int ownPace;      // the speed, in words per minute, that is the voice's own pace
    // The phone stretch the voice is still followed at when it speaks twice
    // as fast as its pace: 0.5 for a voice that takes its speed evenly.
    double clearAtTwice;
    // A voice whose short phones are lost when its own stretch shortens them
    // speaks faster than its pace at `drawnFrom` at most, and its sound is
    // then drawn in by WSOLA, phone by phone, with no phone shorter than
    // `floorMs` (or than it was); 0: the stretch alone.
    double drawnFrom;
    double floorMs;
    const char* library; // Flite's library of the voice ("cmu_us_slt")
};

namespace FliteVoices {
// Flite's sample rate for every voice linked in.
inline constexpr int kSampleRate = 16000;
// The natural voice of a mode, or nullptr when it has none.
const NaturalVoice* ForMode(const VoiceMode& mode);
// The voice itself, loaded on first use (under Lock()); nullptr when its
// library cannot be opened.
cst_voice_struct* Voice(const NaturalVoice& voice);
// Opens the voices' libraries on a thread of its own, one at a time, so that
// the first utterance waits for one voice at most: `first` before the
// others, and the others only with `others`. Only the first call counts.
void LoadAhead(const NaturalVoice* first, bool others = true);
std::mutex& Lock();
// The pitch (Hz) of a voice that keeps the melody of its own model whatever
// f0 target it is given; 0 for a voice that follows the target. Under Lock().
double FixedPitch(cst_voice_struct* voice);
// One line per mode: its name, natural voice and compact voice, parted by tabs.
QStringList Describe();
QString Version();
// The duration stretch for a speed of `wpm`: the character's default speed
// `ownSpeed` (0: the voice's own pace) is 1, twice it 0.5, kept within the
// stretches the voices are understood at.
inline constexpr double kFastestStretch = 0.45;
inline constexpr double kSlowestStretch = 3.0;
double Stretch(const NaturalVoice& voice, int wpm, int ownSpeed = 0);
// How a stretch below 1 is shared out: a voice whose phones cannot be drawn
// in that far keeps them longer (at twice its pace, `clearAtTwice`) and
// takes the time from its pauses instead (the stretch cubed). Above 1 both
// are the stretch.
struct Stretches {
    double phones;
    double pauses;
};
Stretches Share(const NaturalVoice& voice, double stretch);

// How the sound of a voice spoken at `stretch` is drawn in after it is made:
// spoken at `spoken` (as Share would share it), then drawn in to `share` of
// its length, phones to no less than `floor` samples and pauses to `pauses`
// of theirs. `share` 1: not drawn in.
struct Drawing {
    Stretches spoken;
    double share;
    double floor;
    double pauses;
};
Drawing Draw(const NaturalVoice& voice, double stretch);

// A sound of an utterance as the voice made it, in samples.
struct Sound {
    double length;
    bool pause;
};
// The length of each sound when the utterance is drawn in to `share` of its
// length (0 < share < 1): the pauses shrink to `pauses` of theirs, and the
// phones share the rest, each shortened in the same proportion but none
// below `floor` samples (or its own length, when shorter), which a phone
// cannot lose and still be heard. The lengths add up to `share` of the whole.
std::vector<double> Fit(const std::vector<Sound>& sounds, double share, double floor,
                        double pauses);
} // namespace FliteVoices
