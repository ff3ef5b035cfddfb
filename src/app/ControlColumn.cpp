// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ControlColumn.h"

#include "platform/widgets/TKITTScanner.h"
#include "voices/VoiceArea.h"

#include <QWidget>

// Shows or hides the four round buttons together; after each change the elastic refresh, when one
// is set, is handed that widget so its layout can follow.
void ControlColumn::SetShown(bool shown) {
    for (QWidget* control : {&m.btnHelp, &m.btnPopUp, &m.btnPause, &m.btnPlay}) {
        control->setVisible(shown);
        if (m.elasticRefresh)
            m.elasticRefresh(control);
    }
}

// Leaves the scanner still with one LED lit, the same resting state BuildControlColumn gives it.
void ControlColumn::StopScanner() {
    m.scanner.SetScanning(false);
    m.scanner.SetLedsLit(1);
}

void ControlColumn::GiveWay() {
    StopScanner();
    m.voices.GiveWay();
    SetShown(false);
}

void ControlColumn::ComeBack() {
    // The voice area comes back first, then the buttons, and the scanner is stopped only after
    // both are shown again.
    m.voices.ComeBack();
    SetShown(true);
    StopScanner();
}
