// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The controls of the options panel's "Options" page by their design names.
// The page owns them; these are plain pointers into it. The web fetch reads
// the address and proxy fields from here.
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
