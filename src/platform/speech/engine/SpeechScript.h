// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

// A text handed to Speak, cut into what the synthesiser does in order: runs
// of text to speak (as positions into the original text, so word offsets keep
// indexing it) and, between them, the engine control tags (a backslash, a
// name, optionally "=value", and a closing backslash). Tags are never spoken;
// unknown ones are dropped.
struct SpeechStep {
    enum class Kind { Text, Pause, Speed, Pitch, Volume, Reset };
    Kind kind;
    qsizetype start = 0;  // Text: first character in the original text
    qsizetype length = 0; // Text: number of characters
    int value = 0;        // Pause: ms; Speed: wpm; Pitch: Hz; Volume: 0..65535
};

namespace SpeechScript {
// Longest run handed to the engine in one piece; longer runs are cut at a
// sentence or line end, so memory and the wait for the first sound do not
// grow with the text.
inline constexpr qsizetype kMaxRun = 4000;

std::vector<SpeechStep> Parse(const QString& text);
} // namespace SpeechScript
