// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Finds the language of a paragraph with libexttextcat's letter-sequence
// statistics, among the languages espeak-ng speaks and libexttextcat knows.
// Safe to call from any thread.
namespace LanguageDetector {

// Fewer letters than this are too few to tell a language by.
inline constexpr int kMinLetters = 12;

// The language code ("fr"), or empty when the text is too short, holds too
// few letters, or resembles no language clearly.
QString Detect(QStringView text);
// All the languages the text resembles about as well as the best, the best
// first; empty where Detect is.
QStringList Resembled(QStringView text);

// The languages Detect can answer.
QStringList Candidates();

// Reads libexttextcat's statistics on a thread of its own, so that the
// first Detect finds them read (else the first Detect reads them). Only the
// first call does anything.
void LoadAhead();

} // namespace LanguageDetector
