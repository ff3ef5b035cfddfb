// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

class VoiceSelector;
class VoiceTuning;
struct VoiceContext;

// The controls that act on the reading while it runs: the speed dial, the
// volume and font-size sliders, the brightness button and the clock that
// says the date and time aloud; and the steps that bring the editor's
// colour, the volume and the dial back at start-up.
class LiveControls {
public:
    // The editor's background colours, brightness steps 1 to 4.
    static QColor StepColour(int step);
    // The step (1..4) of a colour, or 0 when it is none of them.
    static int StepOf(const QColor& colour);
    // "Did you know that today is Monday, May 31, 1999, and the time is
    // 03:04 PM", in English whatever the system's language.
    static QString ClockSentence(const QDateTime& when);

    LiveControls(const VoiceContext& context, const VoiceSelector& selector, VoiceTuning& tuning);

    // Handlers.
    void dialSpeedValueChanged();
    void slbVolChange();
    void slbFontChange();
    void btnGreenClick();
    void AbClock1DblClick();

    // Start-up: the editor's colour; the volume (the slider's change is
    // handled even when the stored value is not taken); the dial at the
    // stored speed of CurrentVoice.
    void RestoreEditorColour();
    void RestoreVolume();
    void RestoreSpeedDial();

private:
    void SetEditorColour(const QColor& colour);
    void FocusEditor();

    const VoiceContext& m;
    const VoiceSelector& m_selector;
    VoiceTuning& m_tuning;
};
