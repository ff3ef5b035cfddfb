// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class Highlighting;
class KrIni;
class QTextEdit;
class QWidget;
class TKITTScanner;
class TTTS;
struct VoiceControls;
struct VoiceTuningControls;

// What the voice objects share: the settings store, the speech component,
// the highlight switch, the voice controls of the main window, the "Voice
// Settings" tab's controls, the editor they act on, the reading's LED
// scanner, the options panel (the tuning sliders act only while it is
// shown) and the window's proportional scaling.
struct VoiceContext {
    KrIni& ini;
    TTTS& tts;
    Highlighting& highlighting;
    const VoiceControls& c;
    const VoiceTuningControls& tab;
    QTextEdit* memo;
    QWidget* memoPanel;
    TKITTScanner* scanner;
    const QWidget* optionsPanel;
    // Re-registers a control with the window's scaling after a change at run
    // time; may be empty.
    std::function<void(QWidget*)> elasticRefresh;

    void ElasticRefresh(QWidget* control) const {
        if (elasticRefresh)
            elasticRefresh(control);
    }
};
