// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TSlideBar;

// One character's row on the "Voice Settings" tab: its portrait in a black
// panel, its name, Play, the speed and pitch sliders, Save and Reset, and the
// grey line above the row. Named after the character (`imgMary`,
// `btnMaryPlay`, `slbMarySpeed`, ...).
struct VoiceRow {
    QFrame* pan = nullptr;
    QLabel* img = nullptr;
    QLabel* lbl = nullptr;
    QPushButton* btnPlay = nullptr;
    TSlideBar* slbSpeed = nullptr;
    TSlideBar* slbPitch = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnReset = nullptr;
    QFrame* shape = nullptr;
};

// The controls of the "Voice Settings" tab; rows in the order of the
// character table (Mary, Mike, Sam, Marilyn).
struct VoiceTuningControls {
    QLabel* lblSpeed = nullptr;
    QLabel* lblPitch = nullptr;
    std::array<VoiceRow, 4> rows{};
    QPlainTextEdit* memTest = nullptr;
};

// Builds the tab's controls on `sheet` at their design geometry.
void BuildVoiceTuning(QWidget* sheet, VoiceTuningControls& t);
