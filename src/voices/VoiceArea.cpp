// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/VoiceArea.h"

#include "app/MainControls.h"
#include "platform/shell/ErrorReport.h"
#include "platform/shell/TSpeedButton.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TSlideBar.h"
#include "voices/ClickWatch.h"
#include "voices/EngineVoiceChoice.h"
#include "voices/VoiceTable.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

void Name(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

template <class Sender, class Signal, class Handler>
void Connect(QObject* context, Sender* sender, Signal signal, Handler handler) {
    QObject::connect(sender, signal, context,
                     ErrorReport::Guarded([handler](auto&&...) { handler(); }));
}

} // namespace

VoiceArea::VoiceArea(Parts parts)
    : m_context{parts.ini, parts.tts, parts.reading,
                parts.c,   m_tab,     std::move(parts.elasticRefresh)},
      m_selector(m_context), m_tuning(m_context, m_selector),
      m_live(m_context, m_selector, m_tuning) {
    const MainControls& c = parts.c;
    BuildVoiceTuning(c.tabSheet2, m_tab);
    m_tab.memTest->setPlainText(VoiceTuning::TestText);
    EngineVoiceChoice::Build(c.tabSheet2, parts.ini);

    Name(c.imgFace, QStringLiteral("Voice"), QStringLiteral("Click for the next voice"));
    c.imgFace->setCursor(Qt::PointingHandCursor);
    Name(c.btnPreviousFace, QStringLiteral("Previous voice"), QStringLiteral("Change voice"));
    Name(c.btnNextFace, QStringLiteral("Next voice"), QStringLiteral("Change voice"));
    c.btnPreviousFace->setCursor(Qt::PointingHandCursor);
    c.btnNextFace->setCursor(Qt::PointingHandCursor);
    Name(c.btnGreen, QStringLiteral("Adjust brightness"),
         QStringLiteral("Steps the editor through four background colours"));
    c.btnGreen->setCursor(Qt::PointingHandCursor);
    Name(c.dialSpeed, QStringLiteral("Speed"), QStringLiteral("Adjust SPEED of voice"));
    Name(c.slbVol, QStringLiteral("Volume"), QString());
    Name(c.slbFont, QStringLiteral("Font size"), QString());
    c.AbClock1->setAccessibleDescription(QStringLiteral("Double-click to hear the date and time"));
}

void VoiceArea::Wire(QObject* context) {
    const MainControls& c = m_context.c;
    VoiceSelector* selector = &m_selector;
    VoiceTuning* tuning = &m_tuning;
    LiveControls* live = &m_live;

    Connect(context, c.btnNextFace, &QAbstractButton::clicked,
            [selector] { selector->btnNextFaceClick(); });
    Connect(context, c.btnPreviousFace, &QAbstractButton::clicked,
            [selector] { selector->btnPreviousFaceClick(); });
    Connect(context, ClickWatch::On(c.imgFace), &ClickWatch::Clicked,
            [selector] { selector->imgFaceClick(); });

    for (int i = 0; i < VoiceTable::Count; ++i) {
        const VoiceRow& row = m_tab.rows[size_t(i)];
        Connect(context, row.btnPlay, &QPushButton::clicked, [tuning, i] { tuning->PlayClick(i); });
        Connect(context, ClickWatch::On(row.img), &ClickWatch::Clicked,
                [tuning, i] { tuning->PlayClick(i); });
        Connect(context, row.slbSpeed, &TSlideBar::OnChange,
                [tuning, i] { tuning->SpeedChange(i); });
        Connect(context, row.slbPitch, &TSlideBar::OnChange,
                [tuning, i] { tuning->PitchChange(i); });
        Connect(context, row.btnSave, &QPushButton::clicked, [tuning, i] { tuning->SaveClick(i); });
        Connect(context, row.btnReset, &QPushButton::clicked,
                [tuning, i] { tuning->ResetClick(i); });
    }

    Connect(context, c.dialSpeed, &TAbDial::OnValueChanged,
            [live] { live->dialSpeedValueChanged(); });
    Connect(context, c.slbVol, &TSlideBar::OnChange, [live] { live->slbVolChange(); });
    Connect(context, c.slbFont, &TSlideBar::OnChange, [live] { live->slbFontChange(); });
    Connect(context, c.btnGreen, &QAbstractButton::clicked, [live] { live->btnGreenClick(); });
    Connect(context, c.AbClock1, &TAbClock::OnDblClick, [live] { live->AbClock1DblClick(); });
}

void VoiceArea::ApplyCurrentVoice() {
    const QString& name = CurrentVoice();
    // Before the first activation has read the saved voice there is no
    // character to apply.
    if (name.isEmpty())
        return;
    TTTS& tts = m_context.tts;
    tts.SetModeName(VoiceTable::ModeFor(name));
    EngineVoiceChoice::Apply(m_context.ini, tts, name);
    const int index = VoiceTable::IndexOf(name);
    if (index < 0)
        return;
    tts.SetPitch(m_tab.rows[size_t(index)].slbPitch->Position());
    tts.SetSpeed(m_tab.rows[size_t(index)].slbSpeed->Position());
}
