// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/DesignPlace.h"

class QFrame;
class QLabel;
class QWidget;
class TAbClock;
class TAbDial;
class TSlideBar;
class TSpeedButton;

// The main window's voice controls in the control column, by their design
// names: the volume and font-size sliders in their panels, the speed dial,
// the face with its arrows, the clock and the brightness button. The window
// owns them; these are plain pointers into it.
struct VoiceControls {
    QFrame* panVolume = nullptr;
    TSlideBar* slbVol = nullptr;
    TAbDial* dialSpeed = nullptr;
    QFrame* panFont = nullptr;
    TSlideBar* slbFont = nullptr;
    QFrame* panFace = nullptr;
    QLabel* imgFace = nullptr;
    QLabel* imgFaceNextPrev = nullptr;
    TSpeedButton* btnPreviousFace = nullptr;
    TSpeedButton* btnNextFace = nullptr;
    TAbClock* AbClock1 = nullptr;
    TSpeedButton* btnGreen = nullptr;
};

// Their places on the window's client area (the sliders fill their panels,
// the face its black frame).
inline constexpr DesignPlace kVoiceControlPlaces[] = {
    {"panVolume", QRect(447, 49, 21, 83)},        {"dialSpeed", QRect(471, 152, 74, 75)},
    {"panFont", QRect(446, 225, 21, 83)},         {"panFace", QRect(553, 270, 39, 39)},
    {"imgFaceNextPrev", QRect(549, 321, 41, 36)}, {"btnPreviousFace", QRect(556, 327, 10, 25)},
    {"btnNextFace", QRect(576, 327, 10, 25)},     {"AbClock1", QRect(211, 340, 76, 26)},
    {"btnGreen", QRect(475, 353, 29, 18)},
};

// Builds the controls on `client` at their design places.
VoiceControls BuildVoiceControls(QWidget* client);
