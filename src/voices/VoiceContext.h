// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class KrIni;
class QWidget;
class ReadingController;
class TTTS;
struct MainControls;
struct VoiceTuningControls;

// What the voice objects share: the settings store, the speech component,
// the reading controller (for its highlight switch), the main window's
// controls, the "Voice Settings" tab's controls and the window's
// proportional scaling.
struct VoiceContext {
    KrIni& ini;
    TTTS& tts;
    ReadingController& reading;
    const MainControls& c;
    const VoiceTuningControls& tab;
    // Re-registers a control with the window's scaling after a change at run
    // time; may be empty.
    std::function<void(QWidget*)> elasticRefresh;

    void ElasticRefresh(QWidget* control) const {
        if (elasticRefresh)
            elasticRefresh(control);
    }
};
