// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// Moves the pitch of a voice by a factor while its length stays, sample for
// sample: the sound is first drawn out by the factor (WSOLA: windowed pieces
// overlap-added, each taken where it best continues the piece before, so
// the voice's periods line up and nothing sounds twice) and then read back
// at the factor's pace, which brings the length back and moves every
// frequency by the factor. Where a sound is in the result lies within
// 6 ms (of the drawn-out sound) of where it was.
namespace PitchShift {
// `factor` 2 is an octave up; outside 0.25..4 the sound is left as it is.
std::vector<int16_t> Shift(const int16_t* samples, std::size_t count, double factor, int rate);

// A map of times, in samples: the sound at `in` of each knot is heard at its
// `out`, and in proportion between knots. Knots rise in both.
struct Knot {
    double in;
    double out;
};
// Where the sound at `in` is heard (beyond the ends, at the pace of 1).
double At(const std::vector<Knot>& map, double in);
// The sound drawn in or out along the map with the same WSOLA: its pitch
// stays, and it lasts until the last knot's `out`. Where a sound is lies
// within 6 ms of where the map puts it.
std::vector<int16_t> Warp(const int16_t* samples, std::size_t count, const std::vector<Knot>& map,
                          int rate);
} // namespace PitchShift
