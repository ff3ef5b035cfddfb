// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/DesignPlace.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TExtPageControlTag;

// The options panel over the editor: its page control, its five pages
// (filled by their own areas: "Options" here, "Voice Settings" by the voice
// area, "Help", "Challenge" and "Samples" by the help area) and OK.
struct OptionsPanelControls {
    QFrame* panOptions = nullptr;
    TExtPageControlTag* tabOptions = nullptr;
    QWidget* tabSheet1 = nullptr;  // "Options"
    QWidget* tabSheet2 = nullptr;  // "Voice Settings"
    QWidget* tabSheet3 = nullptr;  // "Help"
    QWidget* tabSample = nullptr;  // "Challenge"
    QWidget* tabSamples = nullptr; // "Samples"
    QPushButton* btnOptionOK = nullptr;
};

// The panel's place on the window's client area, just inside the editor's.
inline constexpr DesignPlace kOptionsPanelPlaces[] = {
    {"panOptions", QRect(63, 57, 366, 270)},
};

// The controls of the options panel's "Options" page by their design names.
// The page owns them; these are plain pointers into it.
struct OptionsControls {
    QCheckBox* chkStartup = nullptr;
    QLabel* lblStartWarning1 = nullptr;
    QLabel* lblStartWarning2 = nullptr;

    QGroupBox* grbStartup = nullptr;
    QRadioButton* radStartInstructions = nullptr;
    QRadioButton* radStartBlank = nullptr;
    QRadioButton* radStartFile = nullptr;
    QLineEdit* txtStartFileName = nullptr;
    QPushButton* btnStartBrowse = nullptr;
    QLabel* labStartNote = nullptr;
    QRadioButton* radStartURL = nullptr;
    QLabel* labStartURL = nullptr;
    QLineEdit* URLEdit = nullptr;
    QPushButton* btnURLTest = nullptr;
    QLabel* lblProxyHost = nullptr;
    QLineEdit* ProxyHostEdit = nullptr;
    QLabel* lblProxyPort = nullptr;
    QLineEdit* ProxyPortEdit = nullptr;
};
