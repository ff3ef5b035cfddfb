// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/VoiceSelector.h"

#include "areas/ReadingCommands.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TKITTScanner.h"
#include "platform/widgets/TSlideBar.h"
#include "settings/KrIni.h"
#include "voices/EngineVoiceChoice.h"
#include "voices/VoiceContext.h"
#include "voices/VoiceControls.h"
#include "voices/VoiceTable.h"
#include "voices/VoiceTuningControls.h"

#include <QLabel>
#include <QTextEdit>

// Keeps a reference only, so the context must outlive the selector.
VoiceSelector::VoiceSelector(const VoiceContext& context) : m(context) {}

// Sets the picture alone; the hint and accessible name keep naming the previous character.
void VoiceSelector::ShowPortrait(int index) {
    m.c.imgFace->setPixmap(VoiceTable::Portrait(index));
    m.ElasticRefresh(m.c.imgFace);
}

// Sets the portrait, hint and accessible name together, so all three name the same character.
void VoiceSelector::ShowCharacter(int index) {
    const QString name = VoiceTable::At(index).name;
    m.c.imgFace->setPixmap(VoiceTable::Portrait(index));
    m.c.imgFace->setToolTip(name);
    m.c.imgFace->setAccessibleName(QStringLiteral("Voice %1").arg(name));
    m.ElasticRefresh(m.c.imgFace);
}

// Clears the highlight suppression before stepping, so the reading that ChangeTo starts is not
// left suppressed.
void VoiceSelector::btnNextFaceClick() {
    m.highlighting.SetSuppressed(false);
    ChangeTo(VoiceTable::NextIndex(m_currentVoice));
}

void VoiceSelector::btnPreviousFaceClick() {
    m.highlighting.SetSuppressed(false);
    ChangeTo(VoiceTable::PreviousIndex(m_currentVoice));
}

// An index of -1 comes from NextIndex or PreviousIndex when the current name is not in the table,
// and then nothing changes. `index` picks both the character and its tuning row, so the rows must
// follow the table's order.
void VoiceSelector::ChangeTo(int index) {
    if (index < 0)
        return;
    const VoiceTable::Character& who = VoiceTable::At(index);
    const VoiceRow& row = m.tab.rows[size_t(index)];
    m_currentVoice = who.name;
    ShowCharacter(index);
    m.ini.WriteString(QStringLiteral("Current"), QStringLiteral("cName"), who.name);

    // Whatever was spoken goes, also a paused reading.
    m.tts.EnsureActive();
    m.tts.AudioReset();
    m.tts.SetActive(false);
    m.scanner->SetScanning(false);
    m.ElasticRefresh(m.scanner);

    // Inactive: the component keeps these and fits them into the mode's
    // range when it starts.
    m.tts.SetSpeed(row.slbSpeed->Position());
    m.tts.SetPitch(row.slbPitch->Position());
    m.tts.SetModeName(who.mode);
    EngineVoiceChoice::Apply(m.ini, m.tts, who.name);

    // The dial shows the new character's speed; the dial's range is 92 to 360.
    m.c.dialSpeed->SetValue(row.slbSpeed->Position());
    m.ElasticRefresh(m.c.dialSpeed);

    m.tts.SetActive(true);
    // Speaks the editor's whole text, then gives the editor focus.
    m.tts.Speak(m.memo->toPlainText());
    m.memo->setFocus();
}

// "Mary" when the settings hold no name.
void VoiceSelector::RestoreCurrentVoice() {
    m_currentVoice = m.ini.ReadString(QStringLiteral("Current"), QStringLiteral("cName"),
                                      QStringLiteral("Mary"));
}

// A name not in the table leaves the face as it was.
void VoiceSelector::RestoreFace() {
    const int index = VoiceTable::IndexOf(m_currentVoice);
    if (index >= 0)
        ShowCharacter(index);
    m.ElasticRefresh(m.c.imgFace);
}

// Reads the name from the settings again instead of CurrentVoice, so it does not depend on
// RestoreCurrentVoice having run. An unknown name becomes its own mode name.
void VoiceSelector::RestoreVoiceMode() {
    const QString name = m.ini.ReadString(QStringLiteral("Current"), QStringLiteral("cName"),
                                          QStringLiteral("Mary"));
    m.tts.SetModeName(VoiceTable::ModeFor(name));
    EngineVoiceChoice::Apply(m.ini, m.tts, name);
    m.tts.EnsureActive();
}

// Reads from the section named by CurrentVoice (each character's section is its name), so
// RestoreCurrentVoice must run first; missing keys give 0.
void VoiceSelector::RestoreSpeechSettings() {
    m.tts.SetSpeed(m.ini.ReadInteger(m_currentVoice, QStringLiteral("cSpeed"), 0));
    m.tts.SetPitch(m.ini.ReadInteger(m_currentVoice, QStringLiteral("cPitch"), 0));
    // The dial was given its value just before.
    m.ElasticRefresh(m.c.dialSpeed);
}
