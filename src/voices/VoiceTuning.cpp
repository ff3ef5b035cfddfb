// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/VoiceTuning.h"

#include "areas/ReadingCommands.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TSlideBar.h"
#include "settings/KrIni.h"
#include "voices/EngineVoiceChoice.h"
#include "voices/VoiceContext.h"
#include "voices/VoiceControls.h"
#include "voices/VoiceSelector.h"
#include "voices/VoiceTable.h"
#include "voices/VoiceTuningControls.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QSignalBlocker>

const QString VoiceTuning::TestText = QStringLiteral(
    "This is a test, you can adjust the pitch and speed of any of the voices.  You must press "
    "the SAVE button to save the setting.  Pressing reset will set the pitch and speed back to "
    "the Parlavo default setting.");

namespace {

// Keys under "Current" and under each character's section.
const QString kCurrent = QStringLiteral("Current");
const QString kName = QStringLiteral("cName");
const QString kSpeed = QStringLiteral("cSpeed");
const QString kPitch = QStringLiteral("cPitch");

} // namespace

VoiceTuning::VoiceTuning(const VoiceContext& context, VoiceSelector& selector)
    : m(context), m_selector(selector) {}

// A null options panel counts as hidden, so the change handlers then do nothing.
bool VoiceTuning::PanelShown() const {
    return m.optionsPanel && m.optionsPanel->isVisible();
}

// Makes the character current for this run but writes nothing to the settings. The component is
// deactivated while mode, engine voice, pitch and speed change, then activated to speak the text
// in memTest.
void VoiceTuning::PlayClick(int index) {
    const VoiceTable::Character& who = VoiceTable::At(index);
    const VoiceRow& row = m.tab.rows[size_t(index)];
    m.highlighting.SetSuppressed(false);
    m.tts.SetActive(false);
    m.tts.SetModeName(who.mode);
    EngineVoiceChoice::Apply(m.ini, m.tts, who.name);
    m_selector.SetCurrentVoice(who.name);
    m.tts.SetPitch(row.slbPitch->Position());
    m.tts.SetSpeed(row.slbSpeed->Position());
    m.tts.SetActive(true);
    m.tts.Speak(m.tab.memTest->toPlainText());
    // The face's hint, the stored name and the dial stay as they are.
    m_selector.ShowPortrait(index);
}

// Runs only while the options panel is shown. Switches the component to this character's mode and
// engine voice before activating, so a tuned slider also selects that voice.
void VoiceTuning::SpeedChange(int index) {
    if (!PanelShown())
        return;
    const VoiceRow& row = m.tab.rows[size_t(index)];
    m.tts.SetActive(false);
    m.tts.SetSpeed(row.slbSpeed->Position());
    m.tts.SetModeName(VoiceTable::At(index).mode);
    EngineVoiceChoice::Apply(m.ini, m.tts, VoiceTable::At(index).name);
    m.ElasticRefresh(row.slbSpeed);
    m.tts.SetActive(true);
}

// Same steps as SpeedChange, with the pitch set after the mode.
void VoiceTuning::PitchChange(int index) {
    if (!PanelShown())
        return;
    const VoiceRow& row = m.tab.rows[size_t(index)];
    m.tts.SetActive(false);
    m.tts.SetModeName(VoiceTable::At(index).mode);
    EngineVoiceChoice::Apply(m.ini, m.tts, VoiceTable::At(index).name);
    m.tts.SetPitch(row.slbPitch->Position());
    m.ElasticRefresh(row.slbPitch);
    m.tts.SetActive(true);
}

// Writes the sliders' positions, not the component's values, and makes this character the stored
// current voice.
void VoiceTuning::SaveClick(int index) {
    const VoiceTable::Character& who = VoiceTable::At(index);
    const VoiceRow& row = m.tab.rows[size_t(index)];
    m_selector.SetCurrentVoice(who.name);
    m.ini.WriteString(kCurrent, kName, who.name);
    m.ini.WriteInteger(who.section, kSpeed, row.slbSpeed->Position());
    m.ini.WriteInteger(who.section, kPitch, row.slbPitch->Position());
    m_selector.ShowCharacter(index);
}

// Defaults come from "DefSpeed" and "DefPitch" in the character's section, 0 when absent.
void VoiceTuning::ResetClick(int index) {
    const VoiceTable::Character& who = VoiceTable::At(index);
    const VoiceRow& row = m.tab.rows[size_t(index)];
    m_selector.SetCurrentVoice(who.name);
    // Each slider's change is handled here, in order, so that a failure of
    // the speech component ends the reset where it happens.
    {
        // Blocks the slider's change signal, so its handler runs only once, through the explicit
        // call below.
        const QSignalBlocker quiet(row.slbSpeed);
        row.slbSpeed->SetPosition(m.ini.ReadInteger(who.section, QStringLiteral("DefSpeed"), 0));
    }
    SpeedChange(index);
    {
        const QSignalBlocker quiet(row.slbPitch);
        row.slbPitch->SetPosition(m.ini.ReadInteger(who.section, QStringLiteral("DefPitch"), 0));
    }
    PitchChange(index);
    // Stores what the component holds after the change handlers, not the slider positions.
    m.ini.WriteInteger(who.section, kSpeed, m.tts.Speed());
    m.ini.WriteInteger(who.section, kPitch, m.tts.Pitch());
    m_selector.ShowCharacter(index);
}

// Only the speed is written; the pitch is left as stored.
void VoiceTuning::WriteIniVoice(const QString& section) {
    m.ini.WriteInteger(section, kSpeed, m.tts.Speed());
}

// Sets each slider's bounds before its position, so the position is checked against the stored
// bounds rather than the builder's 0 to 100.
void VoiceTuning::RestoreTuningSliders() {
    for (int i = 0; i < VoiceTable::Count; ++i) {
        const QString& section = VoiceTable::At(i).section;
        const VoiceRow& row = m.tab.rows[size_t(i)];
        row.slbSpeed->SetMin(m.ini.ReadInteger(section, QStringLiteral("MinSpeed"), 0));
        row.slbSpeed->SetMax(m.ini.ReadInteger(section, QStringLiteral("MaxSpeed"), 0));
        row.slbSpeed->SetPosition(m.ini.ReadInteger(section, kSpeed, 0));
        row.slbPitch->SetMin(m.ini.ReadInteger(section, QStringLiteral("MinPitch"), 0));
        row.slbPitch->SetMax(m.ini.ReadInteger(section, QStringLiteral("MaxPitch"), 0));
        row.slbPitch->SetPosition(m.ini.ReadInteger(section, kPitch, 0));
    }
}
