// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/ReadingColours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ReadingColours {

namespace {

// Converts an 8-bit sRGB channel to linear light: values up to 0.04045 use the straight segment,
// the rest the 2.4 power curve. For example 0 gives 0 and 255 gives 1.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

// toRgb first converts HSV or other specs. The weights sum to 1, so the result runs from 0 for
// black to 1 for white.
double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

// The argument order does not matter, because the lighter luminance always goes on top. The ratio
// runs from 1 to 21: for white on black it is 1.05 / 0.05 = 21.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool Readable(const QColor& text, const QColor& background) {
    // A pair that reaches the minimum exactly still counts as readable.
    return ContrastRatio(text, background) >= MinimumContrast;
}

std::span<const Choice> SentenceChoices() {
    // The arrays are built once on the first call, and the returned spans point into them for the
    // rest of the run.
    static const std::array<Choice, 6> choices = {{
        {QStringLiteral("Pale yellow"), QColor(0xff, 0xf4, 0xb8), {}},
        {QStringLiteral("Pale blue"), QColor(0xdc, 0xeb, 0xff), {}},
        {QStringLiteral("Pale green"), QColor(0xdd, 0xf5, 0xdd), {}},
        {QStringLiteral("Pale rose"), QColor(0xfb, 0xe0, 0xea), {}},
        {QStringLiteral("Light grey"), QColor(0xe6, 0xe6, 0xe6), {}},
        {QStringLiteral("Deep blue"), QColor(0x1f, 0x3a, 0x93), {}},
    }};
    return choices;
}

std::span<const Choice> WordChoices() {
    // The first entry holds two default-constructed QColors, which are invalid.
    static const std::array<Choice, 6> choices = {{
        {QStringLiteral("Editor's own"), {}, {}},
        {QStringLiteral("White on navy"), QColor(0x1f, 0x3a, 0x93), QColor(Qt::white)},
        {QStringLiteral("Black on yellow"), QColor(0xff, 0xe6, 0x00), QColor(Qt::black)},
        {QStringLiteral("Yellow on black"), QColor(Qt::black), QColor(0xff, 0xeb, 0x3b)},
        {QStringLiteral("White on green"), QColor(0x1b, 0x5e, 0x20), QColor(Qt::white)},
        {QStringLiteral("White on orange"), QColor(0xff, 0x98, 0x00), QColor(Qt::white)},
    }};
    return choices;
}

} // namespace ReadingColours
