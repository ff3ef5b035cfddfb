// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/flite/PitchShift.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The sound drawn out or in to `length` samples with WSOLA; `source(at)` is
// where in the sound the piece heard from `at` on is nominally taken.
template <typename Source>
std::vector<float> Stretch(const int16_t* x, std::ptrdiff_t count, std::ptrdiff_t length, int rate,
                           Source source) {
    // 24 ms pieces overlapping by half (a Hann window adds up to one), each
    // taken within 6 ms of where the stretch puts it: half a period of a
    // voice down to 83 Hz, enough to line its periods up, and the most a
    // sound can move.
    const std::ptrdiff_t hop = std::max<std::ptrdiff_t>(rate * 12 / 1000, 8);
    const std::ptrdiff_t frame = 2 * hop;
    const std::ptrdiff_t tolerance = hop / 2;
    std::vector<float> window(static_cast<size_t>(frame));
    for (std::ptrdiff_t i = 0; i < frame; ++i)
        window[size_t(i)] =
            float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(frame)));
    // The sound with silence on both sides, wide enough for every piece.
    const std::ptrdiff_t pad = 2 * frame + tolerance;
    std::vector<float> padded(size_t(count + 2 * pad), 0.0f);
    std::copy(x, x + count, padded.begin() + pad);
    const float* at = padded.data() + pad;
    // How well the piece at `start` continues the one at `follow`, compared
    // on every `stride`th sample.
    const auto match = [&](std::ptrdiff_t start, std::ptrdiff_t follow, std::ptrdiff_t stride) {
        double score = 0;
        for (std::ptrdiff_t i = 0; i < frame; i += stride)
            score += double(at[start + i]) * double(at[follow + i]);
        return score;
    };
    std::vector<float> out(size_t(length + frame), 0.0f);
    std::ptrdiff_t previous = 0; // where the last piece was taken
    for (std::ptrdiff_t m = 0; m * hop < length; ++m) {
        const std::ptrdiff_t nominal = std::clamp<std::ptrdiff_t>(source(m * hop, hop), 0, count);
        std::ptrdiff_t best = nominal;
        if (m > 0) {
            // The piece that best matches what would have followed the last
            // one: every second place roughly, then its neighbours closely.
            const std::ptrdiff_t follow = previous + hop;
            double bestScore = -1e300;
            for (std::ptrdiff_t delta = -tolerance; delta <= tolerance; delta += 2) {
                if (const double score = match(nominal + delta, follow, 4); score > bestScore) {
                    bestScore = score;
                    best = nominal + delta;
                }
            }
            const std::ptrdiff_t rough = best;
            bestScore = -1e300;
            for (std::ptrdiff_t start = rough - 1; start <= rough + 1; ++start) {
                if (const double score = match(start, follow, 2); score > bestScore) {
                    bestScore = score;
                    best = start;
                }
            }
        }
        for (std::ptrdiff_t i = 0; i < frame; ++i)
            out[size_t(m * hop + i)] += window[size_t(i)] * at[best + i];
        previous = best;
    }
    // The first half-piece had no partner before it.
    for (std::ptrdiff_t i = 0; i < hop && i < length; ++i)
        out[size_t(i)] = at[i];
    out.resize(size_t(length));
    return out;
}

} // namespace

namespace PitchShift {

std::vector<int16_t> Shift(const int16_t* samples, std::size_t count, double factor, int rate) {
    std::vector<int16_t> result(samples, samples + count);
    if (count == 0 || !(factor >= 0.25 && factor <= 4) || std::abs(factor - 1) < 0.005)
        return result;
    const auto length = std::ptrdiff_t(std::lround(double(count) * factor));
    const double pace = double(count) / double(length);
    const std::vector<float> drawn = Stretch(
        samples, std::ptrdiff_t(count), length, rate, [pace](std::ptrdiff_t at, std::ptrdiff_t) {
            return std::ptrdiff_t(std::lround(double(at) * pace));
        });
    // Read back at the factor's pace: `count` samples again.
    const double step = double(length) / double(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = double(i) * step;
        const auto j = std::ptrdiff_t(x);
        const double a = j < length ? double(drawn[size_t(j)]) : 0.0;
        const double b = j + 1 < length ? double(drawn[size_t(j + 1)]) : a;
        const double v = a + (b - a) * (x - double(j));
        result[i] = int16_t(std::clamp(std::lround(v), -32768L, 32767L));
    }
    return result;
}

double At(const std::vector<Knot>& map, double in) {
    if (map.empty())
        return in;
    const auto next = std::upper_bound(map.begin(), map.end(), in,
                                       [](double x, const Knot& knot) { return x < knot.in; });
    if (next == map.begin())
        return map.front().out + (in - map.front().in);
    if (next == map.end())
        return map.back().out + (in - map.back().in);
    const Knot& a = *(next - 1);
    const Knot& b = *next;
    return a.out + (b.out - a.out) * (in - a.in) / (b.in - a.in);
}

std::vector<int16_t> Warp(const int16_t* samples, std::size_t count, const std::vector<Knot>& map,
                          int rate) {
    if (map.size() < 2 || count == 0)
        return {samples, samples + count};
    const auto length = std::max<std::ptrdiff_t>(std::ptrdiff_t(std::lround(map.back().out)), 0);
    // Each piece is taken where the map puts the middle of its place.
    const auto source = [&map](std::ptrdiff_t at, std::ptrdiff_t hop) {
        const double middle = double(at + hop);
        const auto next = std::upper_bound(map.begin(), map.end(), middle,
                                           [](double x, const Knot& knot) { return x < knot.out; });
        double in = 0;
        if (next == map.begin())
            in = map.front().in + (middle - map.front().out);
        else if (next == map.end())
            in = map.back().in + (middle - map.back().out);
        else {
            const Knot& a = *(next - 1);
            const Knot& b = *next;
            in = b.out > a.out ? a.in + (b.in - a.in) * (middle - a.out) / (b.out - a.out) : b.in;
        }
        return std::ptrdiff_t(std::lround(in)) - hop;
    };
    const std::vector<float> out = Stretch(samples, std::ptrdiff_t(count), length, rate, source);
    std::vector<int16_t> result(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        result[i] = int16_t(std::clamp(std::lround(out[i]), -32768L, 32767L));
    return result;
}

} // namespace PitchShift
