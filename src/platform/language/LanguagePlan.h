// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One stretch of a text in one language: from `start` (a character offset)
// to the next stretch's start, or to the end. Languages are lower-case
// codes as espeak-ng and documents name them ("fr", "de", "en-us").
struct LanguageStretch {
    qsizetype start = 0;
    QString language;
    friend bool operator==(const LanguageStretch&, const LanguageStretch&) = default;
};
// Stretches in rising order of start.
using LanguagePlan = std::vector<LanguageStretch>;

namespace Languages {

// The language in force at `offset`, empty when the plan has none there.
QString At(const LanguagePlan& plan, qsizetype offset);

// The plan of the text from `offset` on: the stretch in force there starts
// it, the later ones follow, their starts counted from `offset`.
LanguagePlan From(const LanguagePlan& plan, qsizetype offset);

struct PlanRequest {
    // What the document declares, offsets into the text; may be empty.
    LanguagePlan declared;
    // The character's chosen language; empty means Automatic (the document,
    // then detection).
    QString fixed;
    // The character's own language, for what nothing else decides.
    QString fallback = QStringLiteral("en");
    // Whether a language has a voice; null means every language has.
    std::function<bool(const QString&)> speakable;
    // The languages a paragraph resembles, the best first, empty when it
    // cannot tell; null means LanguageDetector::Resembled.
    std::function<QStringList(QStringView)> detect;
};

struct PlanResult {
    LanguagePlan plan;
    // Declared languages that had no voice (each once), for one line to the
    // user.
    QStringList unspeakable;
};

// The language of every stretch of `text`: each paragraph takes what the
// document declares for it, else what detection finds, else the language of
// the paragraph before (a paragraph too short to tell, or of digits or
// symbols only, or one that resembles that language about as well as any),
// else the character's own language.
PlanResult Plan(const QString& text, const PlanRequest& request);

} // namespace Languages
