// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/OptionsPanelAccess.h"

#include <functional>

class QWidget;
class TKITTScanner;
class VoiceArea;

// The control column beside the editor as the options panel sees it: while
// the panel is open, Play, Pause, "..." and "?" hide with the voice controls
// (the voice area gives way itself) and the LED scanner stops.
class ControlColumn : public PanelNeighbour {
public:
    struct Parts {
        VoiceArea& voices;
        QWidget& btnPlay;
        QWidget& btnPause;
        QWidget& btnPopUp;
        QWidget& btnHelp;
        TKITTScanner& scanner;
        std::function<void(QWidget*)> elasticRefresh;
    };

    explicit ControlColumn(Parts parts) : m(std::move(parts)) {}

    void GiveWay() override;
    void ComeBack() override;

private:
    void SetShown(bool shown);
    void StopScanner();

    Parts m;
};
