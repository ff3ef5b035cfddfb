// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voices/LiveControls.h"
#include "voices/VoiceContext.h"
#include "voices/VoiceSelector.h"
#include "voices/VoiceTuning.h"
#include "voices/VoiceTuningControls.h"

#include <QString>

class QObject;

// The voice characters, their tuning tab and the live controls, behind the
// main window. Builds the "Voice Settings" tab on the options panel's sheet
// and gives the main window's voice controls their accessible names.
//
// The start-up steps are called once by the first activation, in this
// order: RestoreEditorColour, RestoreCurrentVoice, RestoreFace,
// RestoreVolume, RestoreVoiceMode, RestoreTuningSliders, RestoreSpeedDial,
// RestoreSpeechSettings.
class VoiceArea {
public:
    struct Parts {
        KrIni& ini;
        TTTS& tts;
        ReadingController& reading;
        const MainControls& c;
        std::function<void(QWidget*)> elasticRefresh;
    };

    explicit VoiceArea(Parts parts);
    VoiceArea(const VoiceArea&) = delete;
    VoiceArea& operator=(const VoiceArea&) = delete;

    const VoiceTuningControls& Tab() const { return m_tab; }
    VoiceSelector& Selector() { return m_selector; }
    VoiceTuning& Tuning() { return m_tuning; }
    LiveControls& Live() { return m_live; }

    const QString& CurrentVoice() const { return m_selector.CurrentVoice(); }

    // Puts the current character back into the speech component: its mode,
    // then the pitch and speed of its tuning sliders. A name outside the
    // table is set as the mode alone.
    void ApplyCurrentVoice();

    void RestoreEditorColour() { m_live.RestoreEditorColour(); }
    void RestoreCurrentVoice() { m_selector.RestoreCurrentVoice(); }
    void RestoreFace() { m_selector.RestoreFace(); }
    void RestoreVolume() { m_live.RestoreVolume(); }
    void RestoreVoiceMode() { m_selector.RestoreVoiceMode(); }
    void RestoreTuningSliders() { m_tuning.RestoreTuningSliders(); }
    void RestoreSpeedDial() { m_live.RestoreSpeedDial(); }
    void RestoreSpeechSettings() { m_selector.RestoreSpeechSettings(); }

    // Connects the controls to the handlers, each run inside the error
    // report. `context` ends the connections when it goes.
    void Wire(QObject* context);

private:
    VoiceTuningControls m_tab;
    VoiceContext m_context;
    VoiceSelector m_selector;
    VoiceTuning m_tuning;
    LiveControls m_live;
};
