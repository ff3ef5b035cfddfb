// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VoiceWiring.h"

#include "platform/shell/ErrorReport.h"
#include "platform/shell/TSpeedButton.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TSlideBar.h"
#include "voices/ClickWatch.h"
#include "voices/VoiceArea.h"
#include "voices/VoiceTable.h"

#include <QLabel>
#include <QPushButton>

using ErrorReport::Wire;

void WireVoices(VoiceArea& voices, QObject* context) {
    // Pointers to the three handler objects are taken once and captured by value, so `voices` must
    // outlive `context`: the lambdas call into it until the connections end.
    const VoiceControls& c = voices.Controls();
    VoiceSelector* selector = &voices.Selector();
    VoiceTuning* tuning = &voices.Tuning();
    LiveControls* live = &voices.Live();

    Wire(context, c.btnNextFace, &QAbstractButton::clicked,
         [selector] { selector->btnNextFaceClick(); });
    Wire(context, c.btnPreviousFace, &QAbstractButton::clicked,
         [selector] { selector->btnPreviousFaceClick(); });
    // The face image gets its Clicked signal from ClickWatch::On, so a click on the face and the
    // arrows both go to the selector.
    Wire(context, ClickWatch::On(c.imgFace), &ClickWatch::Clicked,
         [selector] { selector->imgFaceClick(); });

    // Each lambda captures its row index by value, so row 2's Play, image, sliders, Save and Reset
    // all call the tuning handlers with 2; the loop reads rows 0 to VoiceTable::Count - 1 from
    // voices.Tab().rows.
    for (int i = 0; i < VoiceTable::Count; ++i) {
        const VoiceRow& row = voices.Tab().rows[size_t(i)];
        Wire(context, row.btnPlay, &QPushButton::clicked, [tuning, i] { tuning->PlayClick(i); });
        // A click on a row's image plays it just as its Play button does.
        Wire(context, ClickWatch::On(row.img), &ClickWatch::Clicked,
             [tuning, i] { tuning->PlayClick(i); });
        Wire(context, row.slbSpeed, &TSlideBar::OnChange, [tuning, i] { tuning->SpeedChange(i); });
        Wire(context, row.slbPitch, &TSlideBar::OnChange, [tuning, i] { tuning->PitchChange(i); });
        Wire(context, row.btnSave, &QPushButton::clicked, [tuning, i] { tuning->SaveClick(i); });
        Wire(context, row.btnReset, &QPushButton::clicked, [tuning, i] { tuning->ResetClick(i); });
    }

    // These lambdas take no parameters, so any value the signal carries is dropped, and each live
    // handler is called with no argument.
    Wire(context, c.dialSpeed, &TAbDial::OnValueChanged, [live] { live->dialSpeedValueChanged(); });
    Wire(context, c.slbVol, &TSlideBar::OnChange, [live] { live->slbVolChange(); });
    Wire(context, c.slbFont, &TSlideBar::OnChange, [live] { live->slbFontChange(); });
    Wire(context, c.btnGreen, &QAbstractButton::clicked, [live] { live->btnGreenClick(); });
    Wire(context, c.AbClock1, &TAbClock::OnDblClick, [live] { live->AbClock1DblClick(); });
}
