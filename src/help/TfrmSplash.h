// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class TBevelPanel;

// The splash window shown while the program starts: the logo, the maker's
// web site and the notices, on a bevelled green panel, centred on the screen
// and above all other windows.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Shows the window and paints it at once, before the event loop runs.
    void ShowAndPaint();

    TBevelPanel* panSplash = nullptr;
    QLabel* imgPVLogo = nullptr;
    QLabel* lblTitleSplasy = nullptr;
    QLabel* lblOwner1 = nullptr;
    QLabel* lblOwner2 = nullptr;
    QLabel* lblMSSpeech = nullptr;
    QLabel* lblMSCorp = nullptr;
};
