// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/OptionsPanelAccess.h"
#include "voices/LiveControls.h"
#include "voices/VoiceContext.h"
#include "voices/VoiceControls.h"
#include "voices/VoiceSelector.h"
#include "voices/VoiceTuning.h"
#include "voices/VoiceTuningControls.h"

#include <QString>

// The voice characters, their tuning tab and the live controls, behind the
// main window. Builds the "Voice Settings" tab on the options panel's page
// and gives the voice controls their accessible names.
//
// Under the options panel it gives way: its controls hide while the panel is
// open (PanelNeighbour); the tuning tab shows its test text afresh each time
// the panel opens and puts the current voice into the speech component when
// it closes (PanelPage).
//
// The start-up steps are called once by the first activation, in this
// order: RestoreEditorColour, RestoreCurrentVoice, RestoreFace,
// RestoreVolume, RestoreVoiceMode, RestoreTuningSliders, RestoreSpeedDial,
// RestoreSpeechSettings.
class VoiceArea : public PanelNeighbour, public PanelPage {
public:
    struct Parts {
        KrIni& ini;
        TTTS& tts;
        Highlighting& highlighting;
        // The voice controls of the window, built by BuildVoiceControls.
        const VoiceControls& controls;
        // The options panel's "Voice Settings" page, and the panel.
        QWidget& tuningPage;
        const QWidget& optionsPanel;
        // The editor in its panel, and the reading's LED scanner.
        QTextEdit& memo;
        QWidget& memoPanel;
        TKITTScanner& scanner;
        std::function<void(QWidget*)> elasticRefresh;
    };

    explicit VoiceArea(Parts parts);
    VoiceArea(const VoiceArea&) = delete;
    VoiceArea& operator=(const VoiceArea&) = delete;

    const VoiceControls& Controls() const { return m_context.c; }
    const VoiceTuningControls& Tab() const { return m_tab; }
    VoiceSelector& Selector() { return m_selector; }
    VoiceTuning& Tuning() { return m_tuning; }
    LiveControls& Live() { return m_live; }

    const QString& CurrentVoice() const { return m_selector.CurrentVoice(); }

    // Puts the current character back into the speech component: its mode,
    // then the pitch and speed of its tuning sliders. A name outside the
    // table is set as the mode alone.
    void ApplyCurrentVoice();

    // The options panel opens: the face, its arrows, the brightness button,
    // the font size, the dial and the volume hide and the clock is disabled.
    void GiveWay() override;
    // It has closed: the dial shows the current voice's saved speed and the
    // controls come back.
    void ComeBack() override;
    // The tuning tab's test box gets its text back.
    void PanelOpening() override;
    // ApplyCurrentVoice.
    void PanelClosing() override;

    void RestoreEditorColour() { m_live.RestoreEditorColour(); }
    void RestoreCurrentVoice() { m_selector.RestoreCurrentVoice(); }
    void RestoreFace() { m_selector.RestoreFace(); }
    void RestoreVolume() { m_live.RestoreVolume(); }
    void RestoreVoiceMode() { m_selector.RestoreVoiceMode(); }
    void RestoreTuningSliders() { m_tuning.RestoreTuningSliders(); }
    void RestoreSpeedDial() { m_live.RestoreSpeedDial(); }
    void RestoreSpeechSettings() { m_selector.RestoreSpeechSettings(); }

private:
    void SetShown(std::initializer_list<QWidget*> controls, bool shown);

    VoiceTuningControls m_tab;
    VoiceContext m_context;
    VoiceSelector m_selector;
    VoiceTuning m_tuning;
    LiveControls m_live;
};
