// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/VoiceArea.h"

#include "platform/shell/TSpeedButton.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TSlideBar.h"
#include "settings/KrIni.h"
#include "voices/EngineVoiceChoice.h"
#include "voices/LanguageChoice.h"
#include "voices/VoiceTable.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

void Name(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

} // namespace

// Members are built in declaration order (m_tab, m_context, m_selector, m_tuning, m_live), and
// each one here takes references to earlier ones; reordering the header's members would hand out
// unconstructed objects. The context keeps pointers to the caller's widgets, since Parts holds
// references.
VoiceArea::VoiceArea(Parts parts)
    : m_context{parts.ini,
                parts.tts,
                parts.highlighting,
                parts.controls,
                m_tab,
                &parts.memo,
                &parts.memoPanel,
                &parts.scanner,
                &parts.optionsPanel,
                std::move(parts.elasticRefresh)},
      m_selector(m_context), m_tuning(m_context, m_selector),
      m_live(m_context, m_selector, m_tuning) {
    const VoiceControls& c = parts.controls;
    // The tab's controls must exist before the test text is set; the engine-voice and language
    // choosers then go onto the same page, in rows from y 193 and y 145.
    BuildVoiceTuning(&parts.tuningPage, m_tab);
    m_tab.memTest->setPlainText(VoiceTuning::TestText);
    EngineVoiceChoice::Build(&parts.tuningPage, parts.ini);
    LanguageChoice::Build(&parts.tuningPage, parts.ini);

    // The face picture is described as clickable and gets the same pointing-hand cursor as the
    // arrows.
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

void VoiceArea::SetShown(std::initializer_list<QWidget*> controls, bool shown) {
    for (QWidget* control : controls) {
        control->setVisible(shown);
        // Each control is refreshed right after its own visibility changes.
        m_context.ElasticRefresh(control);
    }
}

void VoiceArea::GiveWay() {
    const VoiceControls& c = m_context.c;
    // The clock stays visible but disabled between the two hidden groups, each control refreshed
    // in turn.
    SetShown({c.panFace, c.btnNextFace, c.btnPreviousFace, c.btnGreen}, false);
    c.AbClock1->setEnabled(false);
    m_context.ElasticRefresh(c.AbClock1);
    SetShown({c.panFont, c.dialSpeed, c.panVolume}, false);
}

void VoiceArea::ComeBack() {
    const VoiceControls& c = m_context.c;
    // The dial is set before the controls show, from the cSpeed key in the section named after the
    // current voice, 0 when missing.
    c.dialSpeed->SetValue(m_context.ini.ReadInteger(CurrentVoice(), QStringLiteral("cSpeed"), 0));
    SetShown({c.panFace, c.btnNextFace, c.btnPreviousFace}, true);
    c.AbClock1->setEnabled(true);
    m_context.ElasticRefresh(c.AbClock1);
    SetShown({c.btnGreen, c.panFont, c.dialSpeed, c.panVolume}, true);
}

void VoiceArea::PanelOpening() {
    // Anything typed into the test box is discarded each time the panel opens.
    m_tab.memTest->clear();
    m_tab.memTest->setPlainText(VoiceTuning::TestText);
    m_context.ElasticRefresh(m_tab.memTest);
}

void VoiceArea::PanelClosing() {
    // Closing the panel is what makes changes on the tuning tab reach the speech component.
    ApplyCurrentVoice();
}

void VoiceArea::ApplyCurrentVoice() {
    const QString& name = CurrentVoice();
    // Before the first activation has read the saved voice there is no
    // character to apply.
    if (name.isEmpty())
        return;
    TTTS& tts = m_context.tts;
    // The order is mode, then engine voice, default speed and language, then the row's pitch and
    // speed sliders.
    tts.SetModeName(VoiceTable::ModeFor(name));
    EngineVoiceChoice::Apply(m_context.ini, tts, name);
    const int index = VoiceTable::IndexOf(name);
    if (index < 0)
        return;
    tts.SetPitch(m_tab.rows[size_t(index)].slbPitch->Position());
    tts.SetSpeed(m_tab.rows[size_t(index)].slbSpeed->Position());
}
