// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/language/WindowsLanguages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Numbers whose region changes the language or its voice.
constexpr std::array<std::pair<int, const char*>, 10> kWhole{{
    {0x0409, "en-us"},
    {0x0809, "en-gb"},
    {0x0416, "pt-br"},
    {0x0816, "pt"},
    {0x0814, "nn"},
    {0x081A, "sr"},
    {0x0C1A, "sr"},
    {0x141A, "bs"},
    {0x0C04, "yue"},
    {0x0C0C, "fr"},
}};

// The rest by their primary language (the low ten bits).
constexpr std::array<std::pair<int, const char*>, 74> kPrimary{{
    {0x01, "ar"}, {0x02, "bg"}, {0x03, "ca"}, {0x04, "zh"}, {0x05, "cs"},  {0x06, "da"},
    {0x07, "de"}, {0x08, "el"}, {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"},  {0x0C, "fr"},
    {0x0D, "he"}, {0x0E, "hu"}, {0x0F, "is"}, {0x10, "it"}, {0x11, "ja"},  {0x12, "ko"},
    {0x13, "nl"}, {0x14, "nb"}, {0x15, "pl"}, {0x16, "pt"}, {0x17, "rm"},  {0x18, "ro"},
    {0x19, "ru"}, {0x1A, "hr"}, {0x1B, "sk"}, {0x1C, "sq"}, {0x1D, "sv"},  {0x1E, "th"},
    {0x1F, "tr"}, {0x20, "ur"}, {0x21, "id"}, {0x22, "uk"}, {0x23, "be"},  {0x24, "sl"},
    {0x25, "et"}, {0x26, "lv"}, {0x27, "lt"}, {0x29, "fa"}, {0x2A, "vi"},  {0x2B, "hy"},
    {0x2C, "az"}, {0x2D, "eu"}, {0x2F, "mk"}, {0x36, "af"}, {0x37, "ka"},  {0x38, "fo"},
    {0x39, "hi"}, {0x3A, "mt"}, {0x3C, "ga"}, {0x3E, "ms"}, {0x3F, "kk"},  {0x40, "ky"},
    {0x41, "sw"}, {0x42, "tk"}, {0x43, "uz"}, {0x44, "tt"}, {0x45, "bn"},  {0x46, "pa"},
    {0x47, "gu"}, {0x48, "or"}, {0x49, "ta"}, {0x4A, "te"}, {0x4B, "kn"},  {0x4C, "ml"},
    {0x4D, "as"}, {0x4E, "mr"}, {0x52, "cy"}, {0x56, "gl"}, {0x57, "kok"}, {0x5B, "si"},
    {0x61, "ne"}, {0x6E, "lb"},
}};

} // namespace

namespace WindowsLanguages {

// The lookup runs in two stages: an exact match in kWhole, then the primary language in kPrimary.
// For example, 0x100C is not in kWhole, and 0x100C & 0x3FF = 0x0C gives "fr"; 0x0C09 gives 0x09,
// which is "en".
QString Code(int lcid) {
    // Anything outside 1..0xFFFF gives an empty code, as does 0x0400.
    if (lcid <= 0 || lcid > 0xFFFF || lcid == 0x0400)
        return {};
    // kWhole must be searched first. Otherwise its numbers would collapse to their primary
    // language: 0x0416 & 0x3FF = 0x16 would give "pt", not "pt-br".
    for (const auto& [number, code] : kWhole)
        if (number == lcid)
            return QString::fromLatin1(code);
    // Bits above the low ten are dropped, so any region that kWhole does not list falls back to
    // the base language.
    const int primary = lcid & 0x3FF;
    // This is a linear search; a primary number that is not listed gives an empty string.
    const auto* found = std::find_if(kPrimary.begin(), kPrimary.end(),
                                     [&](const auto& entry) { return entry.first == primary; });
    return found == kPrimary.end() ? QString() : QString::fromLatin1(found->second);
}

} // namespace WindowsLanguages
