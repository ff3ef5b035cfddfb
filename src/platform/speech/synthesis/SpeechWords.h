// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

// How the engines see the words of a text and hand a run of it to espeak-ng.
namespace SpeechWords {
// Whether a word breaks here. Words are what the editor highlights: runs of
// characters between spaces and line ends; a tab joins the words on both
// sides of it.
bool BreaksWord(QChar c);

// The run as espeak-ng is given it. The engine counts code points and skips
// control characters, so they go to it as spaces (tabs and line ends stay)
// and `codePointStarts` gets the UTF-16 index of each code point: the
// engine's positions map back one to one.
QString EngineText(const QString& run, std::vector<qsizetype>& codePointStarts);
} // namespace SpeechWords
