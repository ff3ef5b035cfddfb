// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class KrIni;
class QWidget;
class TTTS;

// Each character's language: Automatic (what the document declares, then
// what detection finds, paragraph by paragraph; the default) or one of
// espeak-ng's languages, kept as "Language" in the character's section of
// pv.ini. A missing or empty value is Automatic.
namespace LanguageChoice {
inline constexpr char kKey[] = "Language";
// The stored language code, empty for Automatic.
QString Read(KrIni& ini, const QString& section);
// Puts the named character's language into the component (for its next
// activation); a name not in the character table leaves it as it is.
void Apply(KrIni& ini, TTTS& tts, const QString& character);
// The four choosers on the "Voice Settings" tab, below the test text. The
// list of languages is asked of the engine when a list is first opened; a
// choice is stored at once and heard from the character's next activation.
void Build(QWidget* sheet, KrIni& ini);
} // namespace LanguageChoice
