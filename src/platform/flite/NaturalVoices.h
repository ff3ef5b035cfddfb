// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstring>

// Which natural voice speaks each engine mode, known to the engine and to the
// voice settings alike (no Flite needed to read it).
namespace NaturalVoices {

struct Entry {
    const char* mode;
    const char* voice; // Flite's name of the voice
};

inline constexpr Entry kEntries[] = {
    {"Default", "kal16"},
    {"Mary", "slt"},
    {"Mike", "rms"},
    {"Sam", "awb"},
};

// The natural voice of a mode, or nullptr.
inline const char* For(const char* mode) {
    for (const Entry& entry : kEntries)
        if (std::strcmp(entry.mode, mode) == 0)
            return entry.voice;
    return nullptr;
}

} // namespace NaturalVoices
